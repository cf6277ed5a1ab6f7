#include <strata/MeshCoord.h>
#include <strata/PointMesh.h>
#include <strata/TriangleIntersect.h>

namespace skGeom {

using skLinear::Point;
using skLinear::Vector;

Point MeshCoord::evaluate(const float* vertices, const int* triangles) const {
    return Point(interpolate(vertices, triangles));
}

Vector MeshCoord::interpolate(const float* values, const int* triangles) const {
    Vector sum(0, 0, 0);
    if (valid())
        for (int corner = 0; corner < 3; ++corner)
            sum += vectorAt(values, triangles[3 * static_cast<std::size_t>(triangle) + corner]) * weights[corner];
    return sum;
}

void MeshCoord::setFromPoint(int onTriangle, const float* vertices, const int* triangles, const Point& point) {
    const auto w = closestWeights(triangleAt(vertices, triangles + 3 * static_cast<std::size_t>(onTriangle)), point);
    *this = MeshCoord(onTriangle, w[0], w[1], w[2]);
}

}  // namespace skGeom
