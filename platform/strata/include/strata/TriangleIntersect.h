#pragma once

#include <plinth/Point.h>
#include <strata/export.h>

#include <array>

namespace skGeom {

using Triangle = std::array<skLinear::Point, 3>;

/// The corners of the triangle with the three vertex indices at `indices`.
inline Triangle triangleAt(const float* vertices, const int* indices) {
    const auto corner = [&](int k) { return skLinear::Point(vertices + 3 * static_cast<std::size_t>(indices[k])); };
    return {corner(0), corner(1), corner(2)};
}

/// What a triangle has in common with a plane or with another triangle.
enum TriangleContact : int { kNoContact = 0, kPointContact = 1, kSegmentContact = 2, kCoplanarContact = 3 };

/// A point on a triangle's edge: `point` = (1 - t) * corner[edge[1]] + t * corner[edge[0]].
struct EdgePoint {
    skLinear::Point point;
    double t = 0;
    int edge[2] = {0, 0};
};

/// Cuts a triangle with the plane a x + b y + c z + d = 0, given as {a, b, c, d}. A corner where that expression is
/// within `tolerance` of zero lies on the plane, and an edge between two such corners is a segment.
/// `ends` receives the segment, the touching corner twice, or the first edge of a coplanar triangle.
/// Triangles that share an edge get bit-identical points on it.
STRATA_EXPORT TriangleContact intersect(const double* plane, const Triangle& triangle, double tolerance,
                                        std::array<EdgePoint, 2>& ends);

/// Cuts two triangles with each other. `ends` is set for a point or a segment.
/// A degenerate triangle touches nothing; coplanar ones are reported as such whether or not they overlap.
STRATA_EXPORT TriangleContact intersect(const Triangle& a, const Triangle& b, std::array<skLinear::Point, 2>& ends);

/// The barycentric weights of the point of `triangle` nearest to `point`. The triangle may be degenerate.
STRATA_EXPORT std::array<double, 3> closestWeights(const Triangle& triangle, const skLinear::Point& point);

/// The point with these three barycentric weights.
inline skLinear::Point pointOn(const Triangle& triangle, const double* weights) {
    return triangle[0] + (triangle[1] - triangle[0]) * weights[1] + (triangle[2] - triangle[0]) * weights[2];
}

/// Whether a 2-D point lies inside a polygon of `count` corners (x, y each), by the even-odd rule.
STRATA_EXPORT bool pointPolygonIntersect2D(const float* point, const float* polygon, int count);

}  // namespace skGeom
