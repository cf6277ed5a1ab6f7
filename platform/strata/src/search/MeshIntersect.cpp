/*
 * Intersects two meshes triangle by triangle, with the other mesh placed into the space of this
 * one. This mesh's box is carried back into the other's space to pick triangles there, and each of
 * those is placed and looked up in this mesh's tree. Contacts are appended to the caller's lists
 * as pairs of places, one on either mesh.
 */
#include <plinth/Progress.h>
#include <strata/MeshIntersect.h>
#include <strata/MeshOps.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

namespace skGeom {

using skLinear::Point;

namespace {

struct IndexedTriangle {
    int index;
    Triangle corners;

    MeshCoord placeOf(const Point& point) const {
        const auto w = closestWeights(corners, point);
        return {index, w[0], w[1], w[2]};
    }
};

/// Makes up for the rounding of a box to floats.
BoundingBox padded(BoundingBox box) {
    float largest = 0;
    for (int axis = 0; axis < 3; ++axis)
        largest = std::max({largest, std::abs(box.min[axis]), std::abs(box.max[axis])});
    box.grow(skLinear::epsilonTolFlt * largest);
    return box;
}

/// The corners of the overlap of two coplanar triangles, some of them more than once.
std::vector<Point> overlapCorners(const Triangle& a, const Triangle& b) {
    // The side walls built from this normal stand upright on the common plane, so cutting the
    // first triangle with a wall finds where it crosses that side.
    const skLinear::Vector normal = cross(b[1] - b[0], b[2] - b[0]).normalized();
    std::vector<Point> corners;
    for (int k = 0; k < 3; ++k) {
        const Point& from = b[k];
        const Point& to = b[(k + 1) % 3];
        const Triangle wall{from, to, from + normal * distance(from, to)};
        std::array<Point, 2> ends;
        const TriangleContact contact = intersect(a, wall, ends);
        // The values of these two contacts double as the number of ends to copy.
        if (contact == kPointContact || contact == kSegmentContact)
            corners.insert(corners.end(), ends.begin(), ends.begin() + contact);
        // A corner whose closest point on the other triangle is itself lies within that triangle.
        if (equivalent(a[k], pointOn(b, closestWeights(b, a[k]).data()))) corners.push_back(a[k]);
    }
    return corners;
}

void addContact(const IndexedTriangle& own, const IndexedTriangle& other, std::deque<MeshIntersectPair>& points,
                std::deque<MeshIntersectPair>& segments) {
    const auto pairAt = [&](const Point& point) { return MeshIntersectPair{own.placeOf(point), other.placeOf(point)}; };
    std::array<Point, 2> ends;
    const TriangleContact contact = intersect(own.corners, other.corners, ends);
    if (contact == kPointContact) {
        points.push_back(pairAt(ends[0]));
    } else if (contact == kSegmentContact) {
        // Both ends go into both lists, so the segment list is read in twos: entries 0 and 1 are
        // the first segment.
        for (const Point& end : ends) segments.push_back(points.emplace_back(pairAt(end)));
    } else if (contact == kCoplanarContact) {
        // Flat overlaps add corner points but no segments.
        for (const Point& corner : overlapCorners(own.corners, other.corners)) points.push_back(pairAt(corner));
    }
}

}  // namespace

MeshIntersect::MeshIntersect(const CompactMesh& mesh, const Octree&, const OctreeTris& triangles)
    : mTree(triangles.tree()), mBox(meshBoundingBox(mesh)) {}

void MeshIntersect::intersect(const CompactMesh& other, const Octree&, const OctreeTris& triangles,
                              const skLinear::AffineMatrix& placement, skUtil::Progress& progress,
                              std::deque<MeshIntersectPair>& points, std::deque<MeshIntersectPair>& segments) const {
    progress.set(0);
    BoundingBox reach = padded(mBox);
    if (skLinear::AffineMatrix inverse; placement.inverse(inverse))
        reach.transform(inverse);
    else
        reach = meshBoundingBox(other);

    triangles.tree().forEachNear(padded(reach), [&](int otherIndex, const Triangle& corners) {
        // Affine maps keep corner weights, so a place found on the placed triangle also holds on
        // the unplaced one.
        const Triangle placed{corners[0] * placement, corners[1] * placement, corners[2] * placement};
        BoundingBox box(placed[0], placed[1]);
        box.extend(skLinear::PointFlt(placed[2]));
        mTree.forEachNear(padded(box), [&](int ownIndex, const Triangle& own) {
            addContact({ownIndex, own}, {otherIndex, placed}, points, segments);
        });
    });
    progress.set(1);
}

}  // namespace skGeom
