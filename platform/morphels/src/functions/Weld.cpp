/*
 * Merges vertices, either one pair with its symmetric images or all that lie within a tolerance,
 * and in reverse cuts edges open and separates their ends. Both welds first collect pairs into
 * disjoint groups, then move one vertex of each group to a mean place and merge the others into
 * it. Arguments are checked before the first edit, so a refused call leaves the mesh as it was.
 */
#include <morphels/weld.h>

#include <limits>

#include "Handles.h"
#include "Lists.h"
#include "store/Groups.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

using Cell = std::array<std::int64_t, 3>;

struct CellHash {
    std::size_t operator()(const Cell& cell) const {
        std::uint64_t hash = 0;
        // Multiplying after each addition makes the order of coordinates count, so (1, 0, 0) and
        // (0, 1, 0) differ. The sum is unsigned because it is meant to wrap.
        for (const std::int64_t c : cell) hash = (hash + static_cast<std::uint64_t>(c)) * 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};

/// Calls `visit(earlier, later)` for every two of the vertices that are at most `tolerance` apart.
template <class Visit>
void forEachClosePair(const Mesh& mesh, IndexSpan verts, double tolerance, Visit visit) {
    double extent = 0;
    for (const Index vert : verts) extent = std::max(extent, length(mesh.points[vert]));
    // No two points are more than 2 * extent apart, so the cap loses no pair and keeps an infinite
    // tolerance out of the cell arithmetic. With tolerance 0.1 and extent 10, cells are 0.4 wide
    // and the search box 0.2, so it touches at most two cells per axis. With tolerance 0 they are
    // 1e-11 wide, and cell numbers stay near 1e12.
    const double reach = std::min(tolerance, 4 * extent);
    // Wide enough that most searches stay in one cell, and that no cell's number overflows.
    const double width = std::max({4 * reach, 1e-12 * extent, std::numeric_limits<double>::min()});
    const auto cellOf = [&](const Vec3& p) {
        return Cell{std::llround(p.x / width), std::llround(p.y / width), std::llround(p.z / width)};
    };

    std::unordered_multimap<Cell, Index, CellHash> grid(verts.size());
    for (const Index vert : verts) {
        const Vec3 point = mesh.points[vert];
        const Cell low = cellOf(point - Vec3{reach, reach, reach});
        const Cell high = cellOf(point + Vec3{reach, reach, reach});
        for (Cell cell = low; cell[0] <= high[0]; ++cell[0]) {
            for (cell[1] = low[1]; cell[1] <= high[1]; ++cell[1]) {
                for (cell[2] = low[2]; cell[2] <= high[2]; ++cell[2]) {
                    for (auto [other, end] = grid.equal_range(cell); other != end; ++other)
                        if (length(mesh.points[other->second] - point) <= tolerance) visit(other->second, vert);
                }
            }
        }
        // Entered only after its own search, so a vertex never meets itself and each pair is
        // visited once. This relies on `verts` holding no duplicates.
        grid.emplace(cellOf(point), vert);
    }
}

/// The two vertices, and each image of them, in that order.
std::vector<TupleImage> pairImages(const Mesh& mesh, Index a, Index b) {
    return imagesOf(mesh, std::array<Element, 2>{{{a, Kind::Vert}, {b, Kind::Vert}}});
}

/// Exact for equal points.
Vec3 meanOf(std::span<const Vec3> points) {
    // Summing offsets from the first point leaves exactly zero when all are equal, where adding
    // 0.1 three times and dividing by 3 would round. There must be at least one point.
    Vec3 sum;
    for (const Vec3& point : points) sum += point - points.front();
    return points.front() + sum / static_cast<double>(points.size());
}

void weldInto(Editor& editor, Index kept, IndexSpan group, const Vec3& point) {
    editor.setPoint(kept, point);
    // Callers pass the whole group, so one of these calls names `kept` twice.
    for (const Index vert : group) editor.mergeVertices(kept, vert);
}

/// `verts` ascend.
void closeSlits(Editor& editor, IndexSpan verts) {
    const Mesh& mesh = editor.mesh();
    for (const Index vert : verts) {
        if (!mesh.isBorderVert(vert)) continue;
        // After a weld, two border links may run to and fro between the same two vertices, such as
        // 3 to 8 and 8 to 3. They form a border loop of length two, which gluing closes.
        const Index link = mesh.ring(vert).front();
        const Index back = mesh.next(link);
        if (mesh.next(back) == link && std::binary_search(verts.begin(), verts.end(), mesh.to(link)))
            editor.glueEdges(link, back);
    }
}

}  // namespace

morphels_Code morphels_FnWeld_hWeldVertsSym(morphels_Op* op, Index a, Index b, std::uint8_t, std::uint8_t variant) {
    const Mesh& mesh = op->mesh();
    if (!mesh.exists(Kind::Vert, a) || !mesh.exists(Kind::Vert, b)) return morphels_kMissingElement;
    if (variant != morphels_kWeldAtSecond && variant != morphels_kWeldAtMidpoint) return morphels_kInvalidArgument;

    // Pairs that share a vertex, as at a seam, become one vertex at the mean of their places.
    const std::vector<TupleImage> pairs = pairImages(mesh, b, a);
    Groups groups;
    for (const TupleImage& pair : pairs) {
        groups.add(pair.indices[0]);
        groups.join(pair.indices[0], pair.indices[1]);
    }
    // If vertex 4 welds to 7 and the image of that pair is 4 and 9, the group is 4, 7 and 9.
    // Welding at the second places it at the mean of 7 and 9; at the midpoint, 4 counts twice,
    // once for each pair.
    for (const Indices& group : groups.list()) {
        std::vector<Vec3> places;
        for (const TupleImage& pair : pairs) {
            // Both vertices of a pair were joined, so testing the first is enough.
            if (!std::count(group.begin(), group.end(), pair.indices[0])) continue;
            places.push_back(mesh.points[pair.indices[0]]);
            if (variant == morphels_kWeldAtMidpoint) places.push_back(mesh.points[pair.indices[1]]);
        }
        weldInto(*op, group.front(), group, meanOf(places));
    }
    return morphels_kSuccess;
}

morphels_Code morphels_FnWeld_hWeldCoincidentVerts(morphels_Op* op, double tolerance, morphels_Container verts,
                                                   std::uint8_t) {
    const Mesh& mesh = op->mesh();
    Indices listed = readList<Index>(verts);
    if (!allExist(mesh, Kind::Vert, listed)) return morphels_kMissingElement;
    if (std::isnan(tolerance)) return morphels_kInvalidArgument;
    if (tolerance < 0) return morphels_kSuccess;
    listed = closure(mesh, Kind::Vert, listed);
    // Duplicates would pair a vertex with itself, and `closeSlits` searches this list by
    // bisection.
    sortUnique(listed);

    // Closeness carries along chains: with tolerance 1, points at 0, 0.9 and 1.8 on a line become
    // one vertex at 0.9, though the outer two are 1.8 apart. Welding waits until the search is
    // over, so it compares unmoved points.
    Groups groups;
    forEachClosePair(mesh, listed, tolerance, [&](Index a, Index b) {
        // Rounding must not weld a pair and leave its image.
        for (const TupleImage& pair : pairImages(mesh, a, b)) groups.join(pair.indices[0], pair.indices[1]);
    });
    for (const Indices& group : groups.list()) {
        std::vector<Vec3> places;
        for (const Index vert : group) places.push_back(mesh.points[vert]);
        weldInto(*op, *std::min_element(group.begin(), group.end()), group, meanOf(places));
    }
    // A slit has both ends in common only once all groups are welded.
    closeSlits(*op, listed);
    return morphels_kSuccess;
}

bool morphels_FnWeld_unweldSym_EdgeSet(morphels_Op* op, morphels_Container edges) {
    const Mesh& mesh = op->mesh();
    const Indices given = readList<Index>(edges);
    if (!allExist(mesh, Kind::Edge, given)) return false;
    Indices verts;
    for (const Index edge : closure(mesh, Kind::Edge, given)) {
        const Index link = mesh.opp(mesh.originLink(edge));
        // The ends are read before the cut changes the links around them.
        verts.insert(verts.end(), {mesh.from(link), mesh.to(link)});
        op->cutEdge(link);
    }
    sortUnique(verts);
    for (const Index vert : verts) {
        // Each border link leaving the vertex starts a separate fan of faces. The first fan keeps
        // the vertex and each other one is split off, so an inner vertex where three cut edges
        // meet becomes three. This has to follow all the cuts, or fans would be missed.
        Indices fanStarts = mesh.ring(vert);
        std::erase_if(fanStarts, [&](Index link) { return !mesh.isBorderLink(link); });
        for (std::size_t i = 1; i < fanStarts.size(); ++i) op->splitVertex(fanStarts[i]);
    }
    return true;
}
