/*
 * Computes unit normals for triangles and for vertices from the order of the corners, and writes
 * them into arrays the mesh allocates. A vertex gathers the normals of its triangles in a running
 * sum, which is scaled to unit length after the last triangle.
 */
#include <strata/MeshOps.h>
#include <strata/TriangleIntersect.h>

namespace skGeom {

using skLinear::Vector;

namespace {

Vector areaVector(const Triangle& corners) { return cross(corners[1] - corners[0], corners[2] - corners[0]); }

}  // namespace

void meshNormalize(float* normals, int count) {
    for (int i = 0; i < count; ++i) storeAt(normals, i, vectorAt(normals, i).normalized());
}

void meshComputeTriangleNormals(CompactMesh& mesh) {
    float* normals = mesh.allocTriangleNormalArray();
    for (int t = 0; t < mesh.getNumTriangles(); ++t)
        storeAt(normals, t, areaVector(triangleAt(mesh.getVertices(), mesh.getTriangle(t))).normalized());
}

void meshComputeNormals(CompactMesh& mesh) {
    float* normals = mesh.allocNormalArray();
    // The loop below adds to what is there, so normals from an earlier call must not remain.
    std::fill_n(normals, 3 * static_cast<std::size_t>(mesh.getNumVertices()), 0.0f);
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const int* indices = mesh.getTriangle(t);
        const Triangle corners = triangleAt(mesh.getVertices(), indices);
        const Vector normal = areaVector(corners).normalized();
        for (int k = 0; k < 3; ++k) {
            // Weighting by the angle at the corner makes the result independent of how a flat face
            // is split: two triangles of 45 degrees count as much as one of 90.
            const double weight = angle(corners[(k + 1) % 3] - corners[k], corners[(k + 2) % 3] - corners[k]);
            storeAt(normals, indices[k], vectorAt(normals, indices[k]) + normal * weight);
        }
    }
    meshNormalize(normals, mesh.getNumVertices());
}

}  // namespace skGeom
