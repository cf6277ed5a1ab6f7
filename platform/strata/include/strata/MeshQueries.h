#pragma once

#include <strata/BoundingBox.h>
#include <strata/MeshCoord.h>

#include <array>

namespace skGeom {

class CompactMesh;
class MeshAdjTris;
class Octree;
class OctreeTris;
class TriangleTree;

/// Finds nearest points on one mesh. The search structures must outlive it.
class STRATA_EXPORT MeshClosestPoint {
public:
    MeshClosestPoint(const CompactMesh& mesh, const Octree& octree, const OctreeTris& triangles);

    /// Returns the distance to the mesh and sets `coord` to the nearest place.
    /// Without triangles the distance is the largest double and the place is invalid.
    /// Where `coord` already names a triangle of the mesh, the search starts from its distance: a run of points, each
    /// near the last one's nearest place and passing on its coordinate, costs far less. The result is the same.
    double compute(const skLinear::Point& point, MeshCoord* coord) const;

private:
    const CompactMesh& mMesh;
    const TriangleTree& mTree;
};

/// As `MeshClosestPoint::compute`.
STRATA_EXPORT double meshClosestPoint(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris& adjacency,
                                      const skLinear::Point& point, MeshCoord* coord);

/// The same, but a place farther away than `maxDistance` counts as none.
STRATA_EXPORT double meshClosestPoint(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris& adjacency,
                                      const skLinear::Point& point, double maxDistance, MeshCoord* coord);

/// A viewing volume. Even corners lie on its near face, odd ones on its far face.
struct Frustum {
    std::array<skLinear::Point, 8> corners;
};

/// The first hit of the frustum's axis, from the middle of its near face to the middle of its far face.
/// False, with `point` and `triangle` untouched, when there is none. `triangle` may be null.
STRATA_EXPORT bool meshRayIntersect(const CompactMesh& mesh, const Octree& octree, const MeshAdjTris& adjacency,
                                    const Frustum& frustum, skLinear::PointFlt& point, int* triangle);

}  // namespace skGeom
