/*
 * Finds the mirror or rotation that carries one part of a mesh onto another, and lists the images
 * of an element under a stored one. The selected elements are turned into links, matchTopology
 * pairs up the vertices for one link and its supposed image, and a plane or an axis is fitted to
 * the paired positions. addIfItFits then stores the motion only if it carries each pair. The
 * discover functions return the index of the stored reflection, or -1.
 */
#include <morphels/symmetry.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Matching.h"
#include "store/Symmetry.h"

using namespace morphels;

namespace {

struct PointPair {
    Vec3 point;
    Vec3 image;
};
using PointPairs = std::vector<PointPair>;

/// Empty when `link` and `image` do not have the same surroundings.
PointPairs pairedPoints(const Mesh& mesh, Reflection::Type type, Index link, Index image) {
    const std::optional<Reflection> maps = matchTopology(mesh, type, link, image);
    if (!maps) return {};
    PointPairs pairs;
    for (const Index vert : mesh.all(Kind::Vert))
        if (const Index other = maps->vertImages[vert].index; other != kNone)
            pairs.push_back({mesh.points[vert], mesh.points[other]});
    return pairs;
}

// The list must not be empty, since the result of max_element is dereferenced.
template <class List, class Measure>
auto greatest(const List& list, Measure measure) {
    return *std::max_element(list.begin(), list.end(),
                             [&](const auto& a, const auto& b) { return measure(a) < measure(b); });
}

PointPair centroids(const PointPairs& pairs) {
    const PointPair base = pairs.front();
    PointPair sum;
    // Summing offsets from the first pair keeps the digits of a small mesh far from the origin:
    // for x = 1000001 and 1000003 the offsets 0 and 2 average to 1, which gives 1000002.
    for (const PointPair& pair : pairs) {
        sum.point += pair.point - base.point;
        sum.image += pair.image - base.image;
    }
    const auto count = static_cast<double>(pairs.size());
    return {base.point + sum.point / count, base.image + sum.image / count};
}

/// Two unit vectors at right angles, from the centroid towards well-spread points, and those towards their images.
std::array<PointPair, 2> framesOf(const PointPairs& pairs, const PointPair& centre) {
    const PointPair far = greatest(pairs, [&](const PointPair& pair) { return length(pair.point - centre.point); });
    const PointPair u{unit(far.point - centre.point), unit(far.image - centre.image)};
    // The second direction comes from the point farthest from the line along u. Both halves of a
    // frame use the same pairs, so a rigid motion takes one half to the other.
    const PointPair wide =
        greatest(pairs, [&](const PointPair& pair) { return length(across(pair.point - centre.point, u.point)); });
    return {u, {unit(across(wide.point - centre.point, u.point)), unit(across(wide.image - centre.image, u.image))}};
}

Reflection fitMirror(const PointPairs& pairs, double tolerance) {
    const PointPair widest = greatest(pairs, [](const PointPair& pair) { return length(pair.point - pair.image); });
    const PointPair centre = centroids(pairs);
    Vec3 normal;
    if (length(widest.point - widest.image) > tolerance) {
        // Displacements point both ways, as a vertex and its image swap roles. The dot product
        // turns them one way: against a widest of (4, 0, 0), both (2, 0, 0) and (-2, 0, 0) add
        // (16, 0, 0), where a plain sum would cancel.
        for (const PointPair& pair : pairs)
            normal += (pair.point - pair.image) * dot(pair.point - pair.image, widest.point - widest.image);
    } else {
        // No point moves, so this is a doubled sheet that lies in its mirror.
        const auto [u, v] = framesOf(pairs, centre);
        normal = cross(u.point, v.point);
    }
    Reflection mirror;
    // The midpoint between a point and its image lies in the mirror, even if the two centroids
    // differ.
    mirror.origin = lerp(centre.point, centre.image, 0.5);
    mirror.axis = unit(normal);
    return mirror;
}

/// The rigid motion is read from a frame through well-spread points. Averaging over its repetitions projects onto the
/// axis, which also holds for a half turn of a flat sheet, whose displacements alone leave the axis open.
Reflection fitRotation(const PointPairs& pairs, std::uint32_t order) {
    const PointPair centre = centroids(pairs);
    const std::array<PointPair, 2> frames = framesOf(pairs, centre);
    // Reads d in the frame of the points and rebuilds it in that of the images. The third
    // direction is a cross product on both sides, so the result is a rotation and not a mirroring.
    const auto turn = [&](const Vec3& d) {
        const auto& [u, v] = frames;
        return u.image * dot(d, u.point) + v.image * dot(d, v.point) +
               cross(u.image, v.image) * dot(d, cross(u.point, v.point));
    };
    const auto orbitMean = [&](Vec3 at, const Vec3& shift) {
        Vec3 sum;
        for (std::uint32_t i = 0; i < order; ++i, at = turn(at) + shift) sum += at;
        return sum / order;
    };
    // A full orbit cancels whatever lies across the axis. For a quarter turn about z, order 4, the
    // x vector averages to zero and z stays (0, 0, 1). The longest shadow is used because a short
    // one gives no reliable direction.
    const std::array shadows{orbitMean({1, 0, 0}, {}), orbitMean({0, 1, 0}, {}), orbitMean({0, 0, 1}, {})};

    Reflection rotation;
    rotation.type = Reflection::Type::Radial;
    rotation.order = order;
    // The mean of an orbit is a fixed point of the motion, here relative to the centroid. A half
    // turn that takes the centroid to (2, 0, 0) visits 0 and 2, so the axis passes through (1, 0,
    // 0).
    rotation.origin = centre.point + orbitMean({}, centre.image - centre.point);
    rotation.axis = unit(greatest(shadows, length));
    const Vec3 spoke = perpendicular(rotation.axis);
    // Points the axis so that one step turns counterclockwise about it. A half turn has no such
    // sense, and the sign of its product would be rounding noise.
    if (order > 2 && dot(cross(spoke, turn(spoke)), rotation.axis) < 0) rotation.axis = rotation.axis * -1;
    return rotation;
}

int addIfItFits(Editor& editor, Reflection motion, const PointPairs& pairs) {
    motion.tolerance = symmetryTolerance(editor.mesh());
    const auto fits = [&](const PointPair& pair) { return motion.carries(pair.point, pair.image); };
    return motion.axis != Vec3{} && std::all_of(pairs.begin(), pairs.end(), fits) ? addReflection(editor, motion) : -1;
}

double heightAbove(const Reflection& mirror, const Mesh& mesh, Element element) {
    if (element.type == Kind::Link) element = {mesh.edge(element.index), Kind::Edge};
    return dot(mesh.centre(element.type, element.index) - mirror.origin, mirror.axis);
}

/// The normal points to the first of `seeds` that lies off the plane.
int discoverMirror(Editor& editor, Index link, Index image, std::initializer_list<Element> seeds) {
    const Mesh& mesh = editor.mesh();
    const PointPairs pairs = pairedPoints(mesh, Reflection::Type::Axial, link, image);
    if (pairs.empty()) return -1;
    const double tolerance = symmetryTolerance(mesh);
    Reflection mirror = fitMirror(pairs, tolerance);
    for (const Element& seed : seeds) {
        const double height = heightAbove(mirror, mesh, seed);
        // A seed within tolerance of the plane has no side. With heights 0 and -2, the second seed
        // turns the normal and ends the search.
        if (height < -tolerance) mirror.axis = mirror.axis * -1;
        if (std::abs(height) > tolerance) break;
    }
    return addIfItFits(editor, mirror, pairs);
}

/// A triplet as the link of its edge in its face, which is none unless its three elements touch.
struct Triplet {
    Index link = kNone;
    bool leavesVert = false;
};

Triplet tripletOf(const Mesh& mesh, Index face, Index edge, Index vert) {
    if (!mesh.exists(Kind::Face, face)) return {};
    for (const Index link : mesh.faceLinks(face))
        if (mesh.edge(link) == edge && (mesh.from(link) == vert || mesh.to(link) == vert))
            return {link, mesh.from(link) == vert};
    return {};
}

}  // namespace

std::int32_t morphels_FnSymmetry_discoverAxial_Triplets(morphels_Op* op, Index face0, Index face1, Index edge0,
                                                        Index edge1, Index vert0, Index vert1, const morphels_Plane*) {
    const Triplet first = tripletOf(op->mesh(), face0, edge0, vert0);
    const Triplet second = tripletOf(op->mesh(), face1, edge1, vert1);
    // A mirror reverses the way round a face, so a link that leaves vert0 must match one that
    // arrives at vert1.
    if (first.link == kNone || second.link == kNone || first.leavesVert == second.leavesVert) return -1;
    return discoverMirror(*op, first.link, second.link,
                          {{face0, Kind::Face}, {edge0, Kind::Edge}, {vert0, Kind::Vert}});
}

std::int32_t morphels_FnSymmetry_discoverAxial_FaceFacePair(morphels_Op* op, Index faceA, Index faceB,
                                                            const morphels_Plane*) {
    for (const Index image : op->mesh().faceLinks(faceB)) {
        // Which sides correspond is not given, so one link of faceA is tried against each link of
        // faceB until a mirror fits.
        const int found = discoverMirror(*op, op->mesh().faces[faceA].link, image, {{faceA, Kind::Face}});
        if (found >= 0) return found;
    }
    return -1;
}

std::int32_t morphels_FnSymmetry_discoverRadial_Vectors(morphels_Op* op, morphels_Container triplets) {
    const Mesh& mesh = op->mesh();
    Indices faces, edges, verts;
    for (const auto& [index, type] : readList<Element>(triplets))
        (type == Kind::Face ? faces : type == Kind::Edge ? edges : verts).push_back(index);
    const auto order = static_cast<std::uint32_t>(faces.size());
    if (order < 2 || edges.size() != order || verts.size() != order) return -1;
    std::vector<Triplet> steps;
    for (std::uint32_t i = 0; i < order; ++i) {
        steps.push_back(tripletOf(mesh, faces[i], edges[i], verts[i]));
        // A rotation keeps the way round a face, so either all links leave their vertex or all
        // arrive at it.
        if (steps[i].link == kNone || steps[i].leavesVert != steps[0].leavesVert) return -1;
    }

    // The first step alone fixes the motion. The others are compared with the stored link images,
    // and the last leads back to the first: 0 to 1, 1 to 2 and 2 to 0 for order 3.
    const PointPairs pairs = pairedPoints(mesh, Reflection::Type::Radial, steps[0].link, steps[1].link);
    const int found = pairs.empty() ? -1 : addIfItFits(*op, fitRotation(pairs, order), pairs);
    for (std::uint32_t i = 0; found >= 0 && i < order; ++i)
        if (mesh.reflections[found].linkImages[steps[i].link].index != steps[(i + 1) % order].link) return -1;
    return found;
}

void morphels_CFnSymmetry_getForwardComponents(const morphels_Surface* surface, Index index, Kind type,
                                               std::uint32_t reflection, morphels_Container orbit) {
    const Mesh& mesh = surface->mesh;
    if (reflection >= mesh.reflections.size()) return;
    const Reflection& motion = mesh.reflections[reflection];
    Indices images{index};
    while (images.size() < motion.order) {
        images.push_back(imageOf(mesh, motion, {images.back(), type}));
        // An incomplete orbit is dropped as a whole, so the output stays as it was.
        if (images.back() == kNone) return;
    }
    // Of a mirrored pair, the element on the normal's side comes first; at equal heights the given
    // one does.
    if (motion.isMirror() && heightAbove(motion, mesh, {index, type}) < heightAbove(motion, mesh, {images[1], type}))
        std::swap(images[0], images[1]);
    addRefs(orbit, surface->chain, type, images);
}
