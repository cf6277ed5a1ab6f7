/*
 * Measures a mesh in single passes over its arrays: the bounding box, the longest triangle side
 * and a flat projection. The projection holds two packed floats per vertex, in vertex order, which
 * is the layout the two-dimensional side measure reads, so its result can be passed straight on.
 */
#include <strata/MeshOps.h>

#include <cmath>

namespace skGeom {

namespace {

// Dimension is both the stride of the point array and the number of axes summed, so the points
// must be packed without padding. A mesh without triangles measures 0.
template <int Dimension>
double longestEdge(const CompactMesh& mesh, const float* points) {
    double longest2 = 0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const int* corners = mesh.getTriangle(t);
        for (int k = 0; k < 3; ++k) {
            const float* a = points + Dimension * static_cast<std::size_t>(corners[k]);
            const float* b = points + Dimension * static_cast<std::size_t>(corners[(k + 1) % 3]);
            double length2 = 0;
            for (int axis = 0; axis < Dimension; ++axis) {
                // Widened before the subtraction, so that the difference is not rounded to a
                // float.
                const double difference = static_cast<double>(a[axis]) - b[axis];
                length2 += difference * difference;
            }
            longest2 = std::max(longest2, length2);
        }
    }
    return std::sqrt(longest2);
}

}  // namespace

BoundingBox meshBoundingBox(const PointMesh& mesh) {
    BoundingBox box;
    const float* vertex = mesh.getVertices();
    for (int v = 0; v < mesh.getNumVertices(); ++v, vertex += 3) box.extend(vertex);
    return box;
}

double meshLongestEdge(const CompactMesh& mesh) { return longestEdge<3>(mesh, mesh.getVertices()); }

double meshLongestEdge2D(const CompactMesh& mesh, const float* projected) { return longestEdge<2>(mesh, projected); }

std::vector<float> meshOrthoProj(const PointMesh& mesh, const skLinear::AffineMatrix& toFrame) {
    std::vector<float> projected;
    projected.reserve(2 * static_cast<std::size_t>(mesh.getNumVertices()));
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const skLinear::PointFlt p(pointAt(mesh.getVertices(), v) * toFrame);
        projected.push_back(p[0]);
        projected.push_back(p[1]);
    }
    return projected;
}

}  // namespace skGeom
