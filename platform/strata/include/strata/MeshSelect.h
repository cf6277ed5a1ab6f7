#pragma once

#include <strata/export.h>

namespace skGeom {

class CompactMesh;
class MeshAdjTris;

/// Derives one selection of a mesh from the other. Both are sized to the mesh on construction.
class STRATA_EXPORT MeshSelect {
public:
    MeshSelect(CompactMesh& mesh, const MeshAdjTris& adjacency);

    /// Replaces the vertex selection by the corners of the selected triangles.
    void selectVerticesFromTriangles();
    /// Replaces the triangle selection by the triangles with at least `corners` selected corners.
    void selectTrianglesFromVertices(int corners);

private:
    CompactMesh& mMesh;
};

}  // namespace skGeom
