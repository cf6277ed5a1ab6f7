/*
 * Works with a place on a mesh given as a triangle and three corner weights. The place can be
 * turned into a position or into any interpolated vertex value, found from a point, or matched to
 * a nearby vertex or edge. The last two share one search, which differs only in how the gap to a
 * corner or side is measured.
 */
#include <strata/MeshCoord.h>
#include <strata/PointMesh.h>
#include <strata/TriangleIntersect.h>

namespace skGeom {

using skLinear::Point;
using skLinear::Vector;

namespace {

/// The corner of the least `distanceOf(corner, next, previous)`, if that is within `tolerance`.
template <class Distance>
std::optional<int> nearestWithin(double tolerance, Distance distanceOf) {
    std::optional<int> nearest;
    for (int corner = 0; corner < 3; ++corner) {
        const double gap = distanceOf(corner, (corner + 1) % 3, (corner + 2) % 3);
        // Written as a negation so that a NaN gap is skipped. The tolerance then shrinks to the
        // gap found, and of equal gaps the later corner wins.
        if (!(gap <= tolerance)) continue;
        tolerance = gap;
        nearest = corner;
    }
    return nearest;
}

}  // namespace

Point MeshCoord::evaluate(const float* vertices, const int* triangles) const {
    return Point(interpolate(vertices, triangles));
}

Vector MeshCoord::interpolate(const float* values, const int* triangles) const {
    // An invalid place yields this zero vector.
    Vector sum(0, 0, 0);
    if (valid())
        for (int corner = 0; corner < 3; ++corner)
            sum += vectorAt(values, triangles[3 * static_cast<std::size_t>(triangle) + corner]) * weights[corner];
    return sum;
}

void MeshCoord::setFromPoint(int onTriangle, const float* vertices, const int* triangles, const Point& point) {
    // The weights are those of the closest point, so a point off the triangle is drawn onto it.
    const auto w = closestWeights(triangleAt(vertices, triangles + 3 * static_cast<std::size_t>(onTriangle)), point);
    *this = MeshCoord(onTriangle, w[0], w[1], w[2]);
}

std::optional<int> MeshCoord::onVertex(const float* vertices, const int* triangles, double tolerance) const {
    if (!valid()) return std::nullopt;
    const int* indices = triangles + 3 * static_cast<std::size_t>(triangle);
    const Triangle p = triangleAt(vertices, indices);
    const auto corner = nearestWithin(tolerance, [&](int a, int b, int c) {
        // With weights that sum to one, this is the offset from corner a to the place.
        return ((p[b] - p[a]) * weights[b] + (p[c] - p[a]) * weights[c]).length();
    });
    if (!corner) return std::nullopt;
    return indices[*corner];
}

std::optional<std::array<int, 2>> MeshCoord::onEdge(const float* vertices, const int* triangles,
                                                    double tolerance) const {
    if (!valid()) return std::nullopt;
    const int* indices = triangles + 3 * static_cast<std::size_t>(triangle);
    const Triangle p = triangleAt(vertices, indices);
    const auto start = nearestWithin(tolerance, [&](int a, int b, int c) {
        // The cross product's length is the height of corner c over the side from a to b, and the
        // weight of c scales it: weight 0.1 at height 5 is a gap of 0.5.
        return std::abs(weights[c]) * cross((p[b] - p[a]).normalized(), p[c] - p[a]).length();
    });
    if (!start) return std::nullopt;
    return std::array{indices[*start], indices[(*start + 1) % 3]};
}

}  // namespace skGeom
