/*
 * Builds the edge polylines from which a set of faces is meshed, so that neighbouring faces get
 * the same points along a shared edge. The constructor reads each face's loops into one flat edge
 * array, pairs edges that are partners, merges their ends into corners and samples each pair once
 * as a strand. Outlines are then put together on demand from strands and corners, and divide()
 * refines strands and reports which outlines have to be fetched again. Edges, corners and stations
 * refer to each other by number, and an id is an index into mPositions.
 */
#include "wireframe.h"

#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/ring.h>

#include <map>

#include "topology/disjoint_sets.h"

namespace nk::mesh {

// The order of the steps matters. Grids need the criteria, which need the size of all edges
// together. Corners are merged across partners, and strands take their end ids from the corners.
Wireframe::Wireframe(std::span<const nk_face* const> faces, const MeshOptions& options, Atlas& atlas) {
    for (const nk_face* face : faces) addFace(face, atlas);
    Box box;
    for (const Edge& edge : mEdges)
        for (const EdgePoint& probe : edge.image.probes()) box.add(probe.point);
    const double size = box.diagonal();
    // The mesh's points are floats.
    mCriteria.emplace(options, size, 1e-7 * size);
    for (Face& face : mFaces) layGrid(face);
    findPartners();
    placeCorners(size);
    sampleEdges(size);
}

void Wireframe::addFace(const nk_face* record, Atlas& atlas) {
    // The face is stored even if it turns out unusable, so that its number stays its place in the
    // caller's list. An early return leaves it without chart, loops and grid.
    const int number = static_cast<int>(mFaces.size());
    Face& face = mFaces.emplace_back();
    const Chart& chart = atlas.chartOf(record ? record->surface : nullptr);
    if (!chart.valid()) return;

    const auto firstEdge = std::ssize(mEdges);
    std::vector<Loop> loops;
    double largestArea = 0;
    for (const nk_boundary* boundary : ring(record->first)) {
        const int begin = static_cast<int>(mEdges.size());
        for (const nk_tedge* edge : ring(boundary->first)) {
            // The next edge is taken to be the one pushed after this one. Once the loop is
            // complete, its last edge is pointed back to the first.
            mEdges.push_back(
                {edge, EdgeImage(chart, SplineChain(edge->pcurve)), number, static_cast<int>(mEdges.size()) + 1});
        }
        // A boundary without edges pushed nothing, so the last edge in the array would belong to
        // another loop, or not exist.
        if (!boundary->first) continue;
        mEdges.back().next = begin;
        if (!enclosesRegion(std::span(mEdges).subspan(begin))) {
            // One bad loop gives up the whole face, so the edges of its earlier loops go as well.
            mEdges.erase(mEdges.begin() + firstEdge, mEdges.end());
            return;
        }
        // The largest loop is an outer one, and a loop inside it a hole, whichever way they were drawn.
        const double area = signedArea(boundary);
        const bool isLargest = std::abs(area) > largestArea;
        const bool isHole = boundary->type == NK_INNER && boundary != record->first;
        // Outer loops should have positive area and holes negative. An outer loop of area -4 and a
        // hole of area 1 are therefore both marked backwards. A loop that is not a hole is only
        // turned if it is larger than those before it.
        loops.push_back({begin, static_cast<int>(mEdges.size()), isHole ? area > 0 : isLargest && area < 0});
        largestArea = std::max(largestArea, std::abs(area));
    }
    face = {&chart, std::move(loops), std::nullopt};
}

// A loop that leaps across a seam closes in space, but not in (u, v). A leap along a pole goes nowhere in space.
bool Wireframe::enclosesRegion(std::span<const Edge> loop) const {
    // Needs the next numbers of the loop to be closed already, as each edge's end is compared with
    // the start of its successor.
    double length = 0;
    for (const Edge& edge : loop) {
        if (!edge.image.valid()) return false;
        length += edge.image.length();
    }
    return std::none_of(loop.begin(), loop.end(), [&](const Edge& edge) {
        const Chart& chart = edge.image.chart();
        const EdgePoint& from = edge.image.end();
        const EdgePoint& to = mEdges[edge.next].image.start();
        if (chart.shareBetween(from.uv, to.uv) < 0.5) return false;
        // The point halfway along the leap in (u, v) tells the two cases apart: at a pole it
        // coincides with the edge's end, across a seam it lies elsewhere. With a loop 20 long and
        // a gap of 0.01 in space, a detour up to 0.2 + 0.1 = 0.3 is accepted.
        const double detour = distance(chart.evaluate(lerp(from.uv, to.uv, 0.5)).point, from.point);
        return detour > 0.01 * length + 10 * distance(from.point, to.point);
    });
}

void Wireframe::layGrid(Face& face) const {
    Box box;
    for (const Loop& loop : face.loops)
        for (int number = loop.begin; number < loop.end; ++number)
            for (const EdgePoint& probe : mEdges[number].image.probes()) box.add(Vec3{probe.uv.x, probe.uv.y, 0});
    // A grid needs an extent in both directions. A face that was given up has no loops and a null
    // chart, and must not get past this test.
    if (box.max.x > box.min.x && box.max.y > box.min.y)
        face.grid.emplace(*face.chart, Rect{{box.min.x, box.max.x}, {box.min.y, box.max.y}}, *mCriteria);
}

void Wireframe::findPartners() {
    std::unordered_map<const nk_tedge*, int> numbers;
    for (int number = 0; number < std::ssize(mEdges); ++number)
        if (mEdges[number].record->partner) numbers.emplace(mEdges[number].record, number);
    for (Edge& edge : mEdges) {
        const auto found = numbers.find(edge.record->partner);
        // The link must be mutual and lead to a different edge that belongs to these faces.
        // Otherwise the edge stays without a partner and is sampled alone.
        if (found == numbers.end() || found->first == edge.record || found->first->partner != edge.record) continue;
        // Partners that have been moved apart are meshed apart.
        const EdgeImage& own = edge.image;
        const EdgeImage& other = mEdges[found->second].image;
        // Partners run in opposite directions, so the start of one is compared with the end of the
        // other. Two edges of length 10 stay paired when shifted by 2, but not by 12, as the limit
        // is 9.
        const double gap =
            std::max(distance(own.start().point, other.end().point), distance(own.end().point, other.start().point));
        if (gap < 0.9 * std::max(own.length(), other.length())) edge.partner = found->second;
    }
}

// Tells whether an edge is reduced to a single corner. Partners have to be found first, because a
// paired edge is never a pole, however short. For an edge that needs the last test, with size 100
// and a tolerance of 0.5, the limit is the smaller of 0.5 and 0.1.
bool Wireframe::isPole(const Edge& edge, double size) const {
    if (edge.partner >= 0) return false;
    const double length = edge.image.length();
    if (length <= 1e-9 * size) return true;
    if (nk_edge_of_te(edge.record)) return false;
    return edge.record->mark == NK_MARK_COLLAPSED || length <= std::min(edge.record->tolerance, 1e-3 * size);
}

void Wireframe::placeCorners(double size) {
    DisjointSets corners(mEdges.size());
    for (int number = 0; number < std::ssize(mEdges); ++number) {
        const Edge& edge = mEdges[number];
        // The corner at an edge's end is the one numbered by the next edge, and the partner starts
        // there. The other end is merged when the loop reaches the partner.
        if (edge.partner >= 0) corners.unite(edge.next, edge.partner);
        if (isPole(edge, size)) corners.unite(edge.next, number);
    }
    for (int number = 0; number < std::ssize(mEdges); ++number) mEdges[number].corner = corners.find(number).member;

    mPositions.resize(mEdges.size());
    std::vector<int> counts(mEdges.size());
    // Keeps a running mean, so no second pass is needed. The values 2, 4 and 9 give 2, then 3,
    // then 3 + 6 / 3 = 5. Every edge end that meets in a corner counts, which closes small gaps
    // between faces.
    const auto average = [&](int corner, const Vec3& point) {
        mPositions[corner] += (point - mPositions[corner]) / ++counts[corner];
    };
    for (const Edge& edge : mEdges) {
        average(edge.corner, edge.image.start().point);
        average(mEdges[edge.next].corner, edge.image.end().point);
    }
}

// A loop needs three points, and so does an edge that returns to its start. Edges between the same two corners would
// be one mesh edge without a point of their own.
std::vector<int> Wireframe::countFewestSegments(double size) const {
    using Ends = std::pair<int, int>;
    const auto endsOf = [&](const Edge& edge) -> Ends { return std::minmax(edge.corner, mEdges[edge.next].corner); };
    std::vector<Ends> strands;
    // An unpaired edge has partner -1 and is counted. Of two partners only the one with the higher
    // number is, so each pair counts once.
    for (int number = 0; number < std::ssize(mEdges); ++number)
        if (mEdges[number].partner < number) strands.push_back(endsOf(mEdges[number]));
    std::sort(strands.begin(), strands.end());

    std::vector<int> fewest(mEdges.size(), 1);
    for (const Face& face : mFaces) {
        for (const Loop& loop : face.loops) {
            const auto sides = std::count_if(mEdges.begin() + loop.begin, mEdges.begin() + loop.end,
                                             [&](const Edge& edge) { return !isPole(edge, size); });
            for (int number = loop.begin; number < loop.end; ++number) {
                const Ends ends = endsOf(mEdges[number]);
                const auto [first, last] = std::equal_range(strands.begin(), strands.end(), ends);
                // An edge that returns to its corner gets 3 segments. In a loop of two sides, or
                // beside another strand with the same ends, it gets 2 and so a point of its own.
                fewest[number] = ends.first == ends.second ? 3 : sides <= 2 || last - first > 1 ? 2 : 1;
            }
        }
    }
    return fewest;
}

void Wireframe::sampleEdges(double size) {
    const std::vector<int> fewestSegments = countFewestSegments(size);
    const auto toleranceOf = [&](const Edge& edge) {
        return gridOf(edge.face) ? gridOf(edge.face)->tolerance : mCriteria->chord;
    };
    for (int number = 0; number < std::ssize(mEdges); ++number) {
        Edge& edge = mEdges[number];
        // The partner met earlier has already set the strand for both sides. Poles keep strand -1
        // and contribute just their corner.
        if (edge.strand >= 0 || isPole(edge, size)) continue;
        const int other = edge.partner >= 0 ? edge.partner : number;
        edge.strand = mEdges[other].strand = static_cast<int>(mStrands.size());
        // Both faces have to accept the shared polyline, so the finer tolerance and the larger
        // minimum of the two sides apply.
        Strand& strand = mStrands.emplace_back(edge.image, other != number ? &mEdges[other].image : nullptr, *mCriteria,
                                               std::min(toleranceOf(edge), toleranceOf(mEdges[other])),
                                               std::max(fewestSegments[number], fewestSegments[other]));
        mLeaders.push_back(number);
        // The ends take the corner ids before the stations are numbered, so that only inner
        // stations get ids of their own and strands meet exactly at corners.
        strand.stations().front().id = edge.corner;
        strand.stations().back().id = mEdges[edge.next].corner;
        numberStations(strand);
    }
}

void Wireframe::numberStations(Strand& strand) {
    for (Strand::Station& station : strand.stations()) {
        // Stations that already have an id keep it, so this can run again after a division and
        // number only the new ones.
        if (station.id >= 0) continue;
        station.id = idCount();
        mPositions.push_back(strand.positionOf(station));
    }
}

void Wireframe::appendEdge(int number, std::vector<RimPoint>& polygon) const {
    const Edge& edge = mEdges[number];
    const Edge& next = mEdges[edge.next];
    if (edge.strand < 0) {
        polygon.push_back({sampleOf(edge.image.start()), mPositions[edge.corner], edge.corner, edge.record});
    } else {
        const std::vector<Strand::Station>& stations = mStrands[edge.strand].stations();
        const int side = mLeaders[edge.strand] == number ? 0 : 1;
        const int segments = static_cast<int>(stations.size()) - 1;
        // The last station is left out, as the next edge begins with it. With 3 segments, side 1
        // visits stations 3, 2, 1 and names segments 2, 1, 0, so both faces call the same piece by
        // the same number.
        for (int k = 0; k < segments; ++k) {
            const Strand::Station& station = stations[side ? segments - k : k];
            polygon.push_back({sampleOf(station.sides[side]), mPositions[station.id], station.id, edge.record,
                               edge.strand, side ? segments - k - 1 : k, edge.partner >= 0});
        }
    }
    // A small gap is closed by leaving the edge's end out. A wide one is a pole that was given no edge.
    if (edge.image.chart().shareBetween(edge.image.end().uv, next.image.start().uv) > 0.01)
        polygon.push_back({sampleOf(edge.image.end()), mPositions[next.corner], next.corner, edge.record});
}

Outline Wireframe::outlineOf(int face) const {
    Outline outline;
    for (const Loop& loop : mFaces[face].loops) {
        std::vector<RimPoint>& polygon = outline.polygons.emplace_back();
        for (int number = loop.begin; number < loop.end; ++number) appendEdge(number, polygon);
        if (!loop.backwards) continue;
        const std::vector<RimPoint> forwards(polygon.rbegin(), polygon.rend());
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            // A point carries the data of the segment that starts at it, and turning the loop
            // makes that segment end there. For points A, B, C the turned order is C, B, A, and C
            // must take the segment from B to C, which was stored at B.
            const RimPoint& end = forwards[(k + 1) % forwards.size()];
            polygon[k] = {forwards[k].sample, forwards[k].position, forwards[k].id, end.edge,
                          end.strand,         end.segment,          end.shared};
        }
    }
    return outline;
}

bool Wireframe::runsAgainstNeighbours(int face) const {
    if (mFaces[face].loops.empty() || !mFaces[face].loops.front().backwards) return false;
    const Loop& outer = mFaces[face].loops.front();
    return std::any_of(mEdges.begin() + outer.begin, mEdges.begin() + outer.end,
                       [&](const Edge& edge) { return edge.partner >= 0 && mEdges[edge.partner].face != face; });
}

std::vector<bool> Wireframe::openIds() const {
    std::vector<bool> open(mPositions.size());
    // One unpaired strand is enough to open an id, so a corner where paired and unpaired strands
    // meet counts as open.
    for (const Strand& strand : mStrands)
        if (!strand.isPaired())
            for (const Strand::Station& station : strand.stations()) open[station.id] = true;
    return open;
}

bool Wireframe::hasPartners() const {
    return std::any_of(mStrands.begin(), mStrands.end(), [](const Strand& strand) { return strand.isPaired(); });
}

std::vector<int> Wireframe::divide(const std::vector<RimPoint>& segments) {
    // Segments are gathered by strand and handed over together, because dividing one renumbers
    // those behind it. The numbers must come from current outlines.
    std::map<int, std::vector<int>> byStrand;
    for (const RimPoint& start : segments)
        if (start.strand >= 0) byStrand[start.strand].push_back(start.segment);
    std::vector<int> faces;
    for (auto& [strand, numbers] : byStrand) {
        if (!mStrands[strand].divide(std::move(numbers))) continue;
        numberStations(mStrands[strand]);
        const Edge& leader = mEdges[mLeaders[strand]];
        // The faces on both sides see the new stations, so both are reported. Sorting lets
        // unique() drop repeats.
        faces.push_back(leader.face);
        if (leader.partner >= 0) faces.push_back(mEdges[leader.partner].face);
    }
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

}  // namespace nk::mesh
