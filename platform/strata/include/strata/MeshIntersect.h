#pragma once

#include <plinth/Plane.h>
#include <strata/BoundingBox.h>
#include <strata/MeshCoord.h>

#include <deque>
#include <vector>

namespace skUtil {
class Progress;
}

namespace skGeom {

class CompactMesh;
class Octree;
class OctreeTris;
class TriangleTree;

/// One point that two meshes share.
struct MeshIntersectPair {
    MeshCoord first;   ///< On the intersector's own mesh.
    MeshCoord second;  ///< On the other.
};

/// Intersects one mesh with others. The search structures must outlive it. Threads may share it.
class STRATA_EXPORT MeshIntersect {
public:
    MeshIntersect(const CompactMesh& mesh, const Octree& octree, const OctreeTris& triangles);

    /// Cuts with `other` where `placement` puts it. For each pair of triangles that meet, `points` gains the point
    /// where they touch, the ends of the segment where they cross, or the corners of the area where they coincide.
    /// `segments` gains the two ends of each crossing.
    void intersect(const CompactMesh& other, const Octree& octree, const OctreeTris& triangles,
                   const skLinear::AffineMatrix& placement, skUtil::Progress& progress,
                   std::deque<MeshIntersectPair>& points, std::deque<MeshIntersectPair>& segments) const;

private:
    const TriangleTree& mTree;
    BoundingBox mBox;
};

/// Intersects one mesh with circles. The mesh and its search structures must outlive it. Threads may share it.
class STRATA_EXPORT MeshCircleIntersect {
public:
    /// A circle that comes within `tolerance` of the mesh meets it, and points that close together are one.
    /// The tolerance is never finer than the mesh's floats.
    MeshCircleIntersect(const CompactMesh& mesh, const Octree& octree, const OctreeTris& triangles, double tolerance);

    /// Replaces `points` by those where the circle in `plane`, about the plane's point, meets the mesh. Where the mesh
    /// lies in the plane, its edges count.
    void operator()(const skLinear::Plane& plane, double radius, std::vector<skLinear::Point>& points) const;

private:
    const CompactMesh& mMesh;
    const TriangleTree& mTree;
    double mTolerance;
};

}  // namespace skGeom
