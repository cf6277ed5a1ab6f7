/*
 * Answers closest point and ray queries by handing them to a triangle tree and translating the hit
 * into a distance, a mesh place or a point. The class keeps the tree it was given, while the free
 * functions get theirs from the octree on each call and ignore the adjacency.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>
#include <strata/TriangleIntersect.h>
#include <strata/TriangleTree.h>

#include <cmath>

namespace skGeom {

using skLinear::Point;

namespace {

double report(const std::optional<TriangleTree::Hit>& hit, MeshCoord* coord) {
    // A miss overwrites the caller's place with a default one and reports the unlimited distance.
    if (coord) *coord = hit ? hit->coord : MeshCoord();
    return hit ? hit->distance : TriangleTree::kUnlimited;
}

Point middleOfFace(const Frustum& frustum, int firstCorner) {
    const Point* p = frustum.corners.data() + firstCorner;
    // The corners of a face sit at every second index: 0, 2, 4, 6 for one and 1, 3, 5, 7 for the
    // other. Adding a quarter of the three offsets to the first corner gives their mean.
    return p[0] + ((p[2] - p[0]) + (p[4] - p[0]) + (p[6] - p[0])) * 0.25;
}

}  // namespace

MeshClosestPoint::MeshClosestPoint(const CompactMesh& mesh, const Octree&, const OctreeTris& triangles)
    : mMesh(mesh), mTree(triangles.tree()) {}

double MeshClosestPoint::compute(const Point& point, MeshCoord* coord) const {
    // The place is input as well as output: a triangle index in range, such as the last answer,
    // bounds the search. Any other index means a full search.
    if (coord && coord->triangle >= 0 && coord->triangle < mMesh.getNumTriangles()) {
        const Triangle start = triangleAt(mMesh.getVertices(), mMesh.getTriangle(coord->triangle));
        const std::array<double, 3> weights = closestWeights(start, point);
        // Every triangle within that distance is searched as without it, in the same order, so that ties fall alike;
        // the room keeps the start's own triangle within it after rounding.
        const double reach = distance(point, pointOn(start, weights.data())) * (1 + 1e-12);
        // A reach that is not finite, or a bounded search without a hit, falls through to the full
        // search.
        if (std::isfinite(reach))
            if (const auto hit = mTree.closest(point, reach)) return report(hit, coord);
    }
    return report(mTree.closest(point), coord);
}

double meshClosestPoint(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris& adjacency, const Point& point,
                        MeshCoord* coord) {
    return meshClosestPoint(mesh, octree, adjacency, point, TriangleTree::kUnlimited, coord);
}

double meshClosestPoint(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris&, const Point& point,
                        double maxDistance, MeshCoord* coord) {
    return report(octree.triangles(mesh).closest(point, maxDistance), coord);
}

bool meshRayIntersect(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris&, const Frustum& frustum,
                      skLinear::PointFlt& point, int* triangle) {
    const Point start = middleOfFace(frustum, 0);
    // The direction spans the whole way between the middles of the two faces, so the limit of 1.0
    // ends the ray at the second.
    const auto hit = octree.triangles(mesh).firstHit(start, middleOfFace(frustum, 1) - start, 1.0);
    // On a miss the caller's point and triangle keep their values.
    if (!hit) return false;
    point = skLinear::PointFlt(hit->point);
    if (triangle) *triangle = hit->coord.triangle;
    return true;
}

}  // namespace skGeom
