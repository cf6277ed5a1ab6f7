/*
 * Carries a mesh's selection over from triangles to vertices or back. The selections live in the
 * mesh itself, and each conversion clears its target before it fills it from the other.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshSelect.h>

namespace skGeom {

MeshSelect::MeshSelect(CompactMesh& mesh, const MeshAdjTris&) : mMesh(mesh) {
    // Sized to the mesh up front, since the conversions test and set bits by vertex and triangle
    // number.
    mesh.getSelectedVertices().resize(mesh.getNumVertices());
    mesh.getSelectedTriangles().resize(mesh.getNumTriangles());
}

void MeshSelect::selectVerticesFromTriangles() {
    BitVector& vertices = mMesh.getSelectedVertices();
    vertices.resetAll();
    for (int t = 0; t < mMesh.getNumTriangles(); ++t)
        if (mMesh.getSelectedTriangles().test(t))
            for (int k = 0; k < 3; ++k) vertices.set(mMesh.getTriangle(t)[k]);
}

void MeshSelect::selectTrianglesFromVertices(int corners) {
    const BitVector& vertices = mMesh.getSelectedVertices();
    BitVector& triangles = mMesh.getSelectedTriangles();
    triangles.resetAll();
    for (int t = 0; t < mMesh.getNumTriangles(); ++t) {
        const int* indices = mMesh.getTriangle(t);
        // The tests add up as 0 or 1: `corners` = 1 takes triangles that touch the selection, 3
        // only those wholly in it.
        if (vertices.test(indices[0]) + vertices.test(indices[1]) + vertices.test(indices[2]) >= corners)
            triangles.set(t);
    }
}

}  // namespace skGeom
