#pragma once

#include <strata/MeshCurve.h>

namespace skGeom {

class MeshBoundaries;

/// Frames along a curve or a boundary of a mesh. The mesh and its structures must outlive it.
/// Normals are the mesh's own or, where it has none, those of its triangles averaged at the vertices.
class STRATA_EXPORT MeshCollar {
public:
    struct Params {
        /// Points closer together than this fraction of the curve's length count as one.
        double minSpacing = 1e-6;
    };

    struct CollarPoint {
        skLinear::Point point;
        skLinear::Vector normal;  ///< Of unit length.
        skLinear::Vector side;    ///< The unit vector along normal x tangent: to the left, seen from outside.
    };

    MeshCollar(const CompactMesh& mesh, const MeshAdjTris& adjacency, const MeshBoundaries& boundaries)
        : mMesh(mesh), mAdjacency(adjacency), mBoundaries(boundaries) {}

    // Each replaces `points`. There are none when the stretch has no length or a place is not on the mesh.

    /// The vertices of the whole curve. Those of a closed curve end with a copy of the first.
    void getPoints(const Params& params, const MeshCurve& curve, std::vector<CollarPoint>& points) const;
    /// The curve from its point nearest to `first` on to that nearest to `last`, over the seam of a closed one.
    void getPoints(const MeshCoord& first, const MeshCoord& last, const Params& params, const MeshCurve& curve,
                   std::vector<CollarPoint>& points) const;
    /// The same along a boundary loop, or against it unless `forward`. Either way the sides point into the mesh.
    void getPoints(const MeshCoord& first, const MeshCoord& last, const Params& params, int boundary, bool forward,
                   std::vector<CollarPoint>& points) const;

private:
    skLinear::Vector vertexNormal(int vertex) const;
    skLinear::Vector normalAt(const MeshCoord& coord) const;
    CollarPoint pointAtLength(const MeshCurve& curve, const Polyline& line, double length) const;

    const CompactMesh& mMesh;
    const MeshAdjTris& mAdjacency;
    const MeshBoundaries& mBoundaries;
};

}  // namespace skGeom
