/*
 * Moves vertices by an affine matrix and carries vertex and triangle normals along, so that
 * positions, normals and corner order still agree. The array overload does the arithmetic, the
 * point mesh overload adds vertex normals, and the triangle mesh overload builds on that one.
 */
#include <strata/MeshOps.h>

namespace skGeom {

using skLinear::AffineMatrix;
using skLinear::AffineMatrixFlt;
using skLinear::Vector;

namespace {

/// Carries normals by the cofactors of a matrix, which exist for flattening matrices too.
class NormalMap {
public:
    explicit NormalMap(const AffineMatrix& matrix) {
        const Vector x = Vector(1, 0, 0) * matrix;
        const Vector y = Vector(0, 1, 0) * matrix;
        const Vector z = Vector(0, 0, 1) * matrix;
        mMirrors = dot(cross(x, y), z) < 0;
        // Cofactors are the inverse transpose times the determinant, so a negative determinant
        // would turn the normals round. Scaling x by 2 gives the rows (1,0,0), (0,2,0) and
        // (0,0,2), which take the normal (1,1,0) to the direction (1,2,0).
        const double sign = mMirrors ? -1 : 1;
        mRows[0] = cross(y, z) * sign;
        mRows[1] = cross(z, x) * sign;
        mRows[2] = cross(x, y) * sign;
    }

    bool mirrors() const { return mMirrors; }

    void apply(float* normals, int count) const {
        if (!normals) return;
        for (int i = 0; i < count; ++i) {
            const Vector n = vectorAt(normals, i);
            storeAt(normals, i, mRows[0] * n[0] + mRows[1] * n[1] + mRows[2] * n[2]);
        }
        meshNormalize(normals, count);
    }

private:
    Vector mRows[3];
    bool mMirrors;
};

}  // namespace

void meshTransform(float* vertices, int count, const AffineMatrixFlt& matrix) {
    const AffineMatrix precise(matrix);
    for (int v = 0; v < count; ++v) storeAt(vertices, v, pointAt(vertices, v) * precise);
}

void meshTransform(PointMesh& mesh, const AffineMatrixFlt& matrix) {
    meshTransform(mesh.getVertices(), mesh.getNumVertices(), matrix);
    NormalMap(AffineMatrix(matrix)).apply(mesh.getNormals(), mesh.getNumVertices());
    mesh.modified();
}

void meshTransform(CompactMesh& mesh, const AffineMatrixFlt& matrix) {
    meshTransform(static_cast<PointMesh&>(mesh), matrix);
    const NormalMap normalMap{AffineMatrix(matrix)};
    normalMap.apply(mesh.getTriangleNormals(), mesh.getNumTriangles());
    if (!normalMap.mirrors()) return;
    int* corners = mesh.getTriangles();
    // Mirroring reverses the turn of the corners; storing (a, b, c) as (a, c, b) makes the order
    // match the carried normals again.
    for (int t = 0; t < mesh.getNumTriangles(); ++t, corners += 3) std::swap(corners[1], corners[2]);
}

}  // namespace skGeom
