/*
 * Intersects triangles with planes and with each other, and finds the nearest point of a triangle
 * and whether a point lies in a flat polygon. Both intersections reduce to signed corner heights
 * over a plane, which cutAtZero turns into at most two end points and a kind of contact. For two
 * triangles, each is cut by the other's plane and the two cuts are then compared along the line
 * the planes share.
 */
#include <strata/TriangleIntersect.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace skGeom {

using skLinear::Normal;
using skLinear::Point;
using skLinear::Vector;

namespace {

using Heights = std::array<double, 3>;

EdgePoint crossing(const Triangle& triangle, const Heights& heights, int a, int b) {
    // Always starting from the end below the plane makes both triangles of an edge do the same arithmetic.
    const int below = heights[a] < 0 ? a : b;
    const int above = a + b - below;
    // Heights -1 and 3 give t = -1 / (-1 - 3) = 0.25, a quarter of the way up. It is the weight of
    // the first vertex in the pair stored with it, here `above`.
    const double t = heights[below] / (heights[below] - heights[above]);
    return {triangle[below] + (triangle[above] - triangle[below]) * t, t, {above, below}};
}

TriangleContact cutAtZero(const Triangle& triangle, Heights heights, double tolerance, std::array<EdgePoint, 2>& ends) {
    if (!std::isfinite(heights[0] + heights[1] + heights[2])) return kNoContact;
    // Snapping to exactly zero lets the tests below compare with 0, so a corner within the
    // tolerance counts as on the plane and its edges give no crossing beside it.
    for (double& height : heights)
        if (std::abs(height) <= tolerance) height = 0;
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        // A corner on the plane is recorded once, at its own turn, and the edge test needs both
        // heights nonzero, so it is not counted again. Heights 0, -1, 2 give corner 0 and the
        // crossing of edge 1-2.
        if (heights[k] == 0) {
            // A triangle collapsed to a point only touches the plane.
            if (count == 2)
                return triangle[0] == triangle[1] && triangle[1] == triangle[2] ? kPointContact : kCoplanarContact;
            ends[count++] = {triangle[k], 1.0, {k, next}};
        } else if (heights[next] != 0 && (heights[k] < 0) != (heights[next] < 0)) {
            ends[count++] = crossing(triangle, heights, k, next);
        }
    }
    // A lone touching corner fills both ends, so callers can read either.
    if (count == 1) ends[1] = ends[0];
    // Two ends at one place are a touch.
    if (count == 2 && ends[0].point == ends[1].point) return kPointContact;
    // The number of ends doubles as the kind of contact, so the enumerators' values have to agree
    // with it.
    return static_cast<TriangleContact>(count);
}

Normal unitNormal(const Triangle& triangle) { return cross(triangle[1] - triangle[0], triangle[2] - triangle[0]); }

Heights heightsOver(const Point& origin, const Vector& normal, const Triangle& triangle) {
    return {dot(triangle[0] - origin, normal), dot(triangle[1] - origin, normal), dot(triangle[2] - origin, normal)};
}

}  // namespace

TriangleContact intersect(const double* plane, const Triangle& triangle, double tolerance,
                          std::array<EdgePoint, 2>& ends) {
    // The plane's normal need not have unit length; the heights, and so the tolerance, are in
    // units of that length.
    const auto height = [=](const Point& p) { return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]; };
    return cutAtZero(triangle, {height(triangle[0]), height(triangle[1]), height(triangle[2])}, tolerance, ends);
}

TriangleContact intersect(const Triangle& a, const Triangle& b, std::array<Point, 2>& ends) {
    const Normal normalA = unitNormal(a);
    const Normal normalB = unitNormal(b);
    if (!normalA.isValid() || !normalB.isValid()) return kNoContact;
    // The allowance for rounding grows with the triangles' size and with the distance between
    // them, as each one's heights are measured from a corner of the other.
    const double noise = 1e-12 * (distance(a[0], a[1]) + distance(b[0], b[1]) + distance(a[0], b[0]));
    std::array<EdgePoint, 2> onA;
    std::array<EdgePoint, 2> onB;
    const TriangleContact ofA = cutAtZero(a, heightsOver(b[0], normalB, a), noise, onA);
    const TriangleContact ofB = cutAtZero(b, heightsOver(a[0], normalA, b), noise, onB);
    if (ofA == kNoContact || ofB == kNoContact) return kNoContact;
    // `ends` is not filled in for coplanar triangles.
    if (ofA == kCoplanarContact || ofB == kCoplanarContact) return kCoplanarContact;

    // Both cuts lie on the line that the two planes share; the contact is their overlap.
    const Vector along = cross(normalA, normalB);
    const auto before = [&](const Point& p, const Point& q) { return dot(q - p, along) > 0; };
    const auto [startA, endA] = std::minmax(onA[0].point, onA[1].point, before);
    const auto [startB, endB] = std::minmax(onB[0].point, onB[1].point, before);
    // The later start and the earlier end: cuts from 0 to 5 and from 3 to 8 overlap from 3 to 5.
    // Cuts from 0 to 2 and from 3 to 8 give 3 and 2, an end before its start, and so no contact.
    ends = {std::max(startA, startB, before), std::min(endA, endB, before)};
    if (before(ends[1], ends[0])) return kNoContact;
    return distance(ends[0], ends[1]) > noise ? kSegmentContact : kPointContact;
}

std::array<double, 3> closestWeights(const Triangle& triangle, const Point& point) {
    const Vector ab = triangle[1] - triangle[0];
    const Vector ac = triangle[2] - triangle[0];
    const Vector normal = cross(ab, ac);
    const double area2 = dot(normal, normal);
    // The normal of a needle is rounding noise, and its edges cover it anyway.
    if (area2 > 1e-24 * dot(ab, ab) * dot(ac, ac)) {
        const Vector ap = point - triangle[0];
        // The weights are ratios of areas seen along the normal, so the point's height over the
        // plane drops out. For corners (0,0,0), (1,0,0), (0,1,0) and the point (0.25, 0.25, 5)
        // they are 0.5, 0.25, 0.25. A negative weight or a sum above 1 means the nearest point is
        // on an edge.
        const double w1 = dot(cross(ap, ac), normal) / area2;
        const double w2 = dot(cross(ab, ap), normal) / area2;
        if (w1 >= 0 && w2 >= 0 && w1 + w2 <= 1) return {1 - w1 - w2, w1, w2};
    }
    std::array<double, 3> best{1, 0, 0};
    double bestDistance2 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        const Vector edge = triangle[next] - triangle[k];
        const Vector offset = point - triangle[k];
        const double length2 = dot(edge, edge);
        // An edge of no length is treated as its first corner, which avoids dividing by zero.
        const double t = length2 > 0 ? std::clamp(dot(offset, edge) / length2, 0.0, 1.0) : 0.0;
        const Vector gap = offset - edge * t;
        if (dot(gap, gap) < bestDistance2) {
            bestDistance2 = dot(gap, gap);
            best = {0, 0, 0};
            best[k] = 1 - t;
            best[next] = t;
        }
    }
    return best;
}

// Counts the edges that a ray towards +x crosses; an odd number means inside. An empty polygon
// contains nothing.
bool pointPolygonIntersect2D(const float* point, const float* polygon, int count) {
    bool inside = false;
    for (int i = 0, previous = count - 1; i < count; previous = i++) {
        const float* a = polygon + 2 * previous;
        const float* b = polygon + 2 * i;
        // One side is strict and the other not, so a vertex level with the point is not counted
        // twice. The test also rules out level edges, whose height difference would be a zero
        // divisor below.
        if ((a[1] > point[1]) != (b[1] > point[1]) &&
            point[0] < a[0] + (b[0] - a[0]) * (point[1] - a[1]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

}  // namespace skGeom
