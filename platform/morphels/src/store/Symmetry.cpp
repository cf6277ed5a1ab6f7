/*
 * Spreads selections, tuples and moves over a mesh's symmetries by following the stored maps of
 * its reflections. Each search applies every reflection to whatever it has found so far until
 * nothing new appears, which covers combinations of reflections as well. `addReflection` supplies
 * the maps, by matching a motion against the settled mesh.
 */
#include "store/Symmetry.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "store/Matching.h"

namespace morphels {
namespace {

/// A vertex's image, reached from an earlier one through one reflection.
struct OrbitStep {
    Index vert;
    std::size_t parent;
    const Reflection* reflection;
    /// Where the three axes point after the motion from the first vertex to this one.
    std::array<Vec3, 3> axes;
};

/// Two motions that take the vertex to the same image must displace it alike. Adds to an orthonormal set the
/// directions in which they would not.
void addBarredDirections(std::vector<Vec3>& barred, const std::array<Vec3, 3>& a, const std::array<Vec3, 3>& b) {
    const Vec3 x = a[0] - b[0];
    const Vec3 y = a[1] - b[1];
    const Vec3 z = a[2] - b[2];
    // x, y and z are the columns of the difference between the two motions, so a displacement is
    // allowed when it is perpendicular to every row. A mirror in x against standing still gives
    // the row (-2, 0, 0), which bars x.
    std::array<Vec3, 3> rows{{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
    // The longest row goes first, so that no direction is taken early from one that is mostly
    // rounding.
    std::sort(rows.begin(), rows.end(), [](const Vec3& p, const Vec3& q) { return dot(p, p) > dot(q, q); });
    for (Vec3 row : rows) {
        for (const Vec3& direction : barred) row = across(row, direction);
        // Well above the error of mirrors that were fitted to points, well below the turn of any practical order.
        if (length(row) > 1e-4) barred.push_back(unit(row));
    }
}

}  // namespace

Index imageOf(const Mesh& mesh, const Reflection& reflection, Element element) {
    // An unmapped link gives kNone, where the link table reads as an empty record, so its edge or
    // face comes out as kNone too.
    const auto linkImage = [&](Index link) { return reflection.linkImages[link].index; };
    switch (element.type) {
        case Kind::Edge:
            return mesh.edge(linkImage(mesh.edges[element.index].link));
        case Kind::Face:
            return mesh.face(linkImage(mesh.faces[element.index].link));
        case Kind::Link:
            return linkImage(element.index);
        default:
            return reflection.vertImages[element.index].index;
    }
}

Indices closure(const Mesh& mesh, Kind kind, IndexSpan selection) {
    Indices closed;
    // Holding kNone from the start keeps out elements that a reflection does not map.
    std::unordered_set<Index> seen{kNone};
    for (const Index index : selection)
        if (seen.insert(index).second) closed.push_back(index);
    for (std::size_t i = 0; i < closed.size(); ++i) {
        for (const Reflection& reflection : mesh.reflections) {
            const Index image = imageOf(mesh, reflection, {closed[i], kind});
            if (seen.insert(image).second) closed.push_back(image);
        }
    }
    return closed;
}

std::vector<TupleImage> imagesOf(const Mesh& mesh, std::span<const Element> tuple) {
    std::vector<TupleImage> images(1);
    for (const Element& element : tuple) images[0].indices.push_back(element.index);
    std::set<Indices> seen{images[0].indices};
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (const Reflection& reflection : mesh.reflections) {
            TupleImage image{{}, images[i].mirrored != reflection.isMirror()};
            for (std::size_t k = 0; k < tuple.size(); ++k)
                image.indices.push_back(imageOf(mesh, reflection, {images[i].indices[k], tuple[k].type}));
            const bool mapped = !std::count(image.indices.begin(), image.indices.end(), kNone);
            if (mapped && seen.insert(image.indices).second) images.push_back(std::move(image));
        }
    }
    return images;
}

// A link from a to b that crosses the mirror onto itself counts, as its image runs from b's image,
// a, to a's image, b. One that lies in the mirror does not, as its image runs from b to a,
// although its edge does count.
bool isOnSeam(const Mesh& mesh, Element element) {
    return std::any_of(mesh.reflections.begin(), mesh.reflections.end(), [&](const Reflection& reflection) {
        return reflection.isMirror() && imageOf(mesh, reflection, element) == element.index;
    });
}

Indices moveWithImages(Editor& editor, Index vert, const Vec3& target) {
    const Mesh& mesh = editor.mesh();
    std::vector<OrbitStep> orbit{{vert, 0, nullptr, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}};
    std::unordered_map<Index, std::size_t> places{{vert, 0}};
    std::vector<Vec3> barred;
    for (std::size_t i = 0; i < orbit.size(); ++i) {
        for (const Reflection& reflection : mesh.reflections) {
            OrbitStep step{reflection.vertImages[orbit[i].vert].index, i, &reflection, orbit[i].axes};
            if (step.vert == kNone) continue;
            for (Vec3& axis : step.axes) axis = reflection.mapVector(axis);
            const auto [place, isNew] = places.emplace(step.vert, orbit.size());
            if (isNew) {
                orbit.push_back(step);
            } else {
                // Two ways lead to this vertex, and both must displace it alike. For a start on a
                // mirror, the second way is the mirror itself, compared with standing still.
                addBarredDirections(barred, step.axes, orbit[place->second].axes);
            }
        }
    }

    Vec3 allowed = target;
    // The barred directions are orthonormal, so each part can be taken off by itself. On the
    // mirror x = 0, a move by (0.3, 0.2, 0) becomes (0, 0.2, 0).
    for (const Vec3& direction : barred) allowed -= direction * dot(target - mesh.points[vert], direction);
    Indices moved;
    for (const OrbitStep& step : orbit) {
        // Parents stand before their images in `orbit`, so the point read here has already been
        // moved.
        editor.setPoint(step.vert,
                        step.reflection ? step.reflection->mapPoint(mesh.points[orbit[step.parent].vert]) : allowed);
        moved.push_back(step.vert);
    }
    return moved;
}

int addReflection(Editor& editor, const Reflection& motion) {
    editor.settle();
    const std::optional<Reflection> matched = matchGeometry(editor.mesh(), motion);
    if (!matched) return -1;
    std::vector<Reflection>& reflections = editor.editReflections();
    std::size_t place = 0;
    while (place < reflections.size() && !reflections[place].coincidesWith(*matched)) ++place;
    // Grows the list by one when no equal reflection was found, and leaves its size alone
    // otherwise.
    reflections.resize(std::max(reflections.size(), place + 1));
    reflections[place] = *matched;
    return static_cast<int>(place);
}

}  // namespace morphels
