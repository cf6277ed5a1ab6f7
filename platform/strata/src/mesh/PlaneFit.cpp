/*
 * Fits a plane that passes exactly through the two ends of a run of points and turns about the
 * line between them to suit the rest.
 */
#include <strata/PlaneFit.h>

#include <algorithm>

namespace skGeom {

using namespace skLinear;

Plane fitWithEndsOnPlane(std::span<const Point> points) {
    if (points.empty()) return {};
    const Point& start = points.front();
    const auto nearer = [&](const Point& a, const Point& b) { return distance2(a, start) < distance2(b, start); };
    // When the run closes on itself its ends give no direction, so the point farthest from the
    // start stands in.
    const Point& end =
        equivalent(start, points.back()) ? *std::max_element(points.begin(), points.end(), nearer) : points.back();
    const Normal hinge = end - start;
    if (!hinge.isValid()) return {start, Normal::z};

    // Seen along the hinge the plane is a line: the main axis of the points' second moments.
    const Vector x = hinge.orthogonalVector(), y = cross(hinge, x);
    double xx = 0, xy = 0, yy = 0;
    for (const Point& point : points) {
        const double a = dot(point - start, x), b = dot(point - start, y);
        xx += a * a;
        xy += a * b;
        yy += b * b;
    }
    const double turn = std::atan2(2 * xy, xx - yy) / 2;
    // The normal is at right angles to the main axis: points spread along x alone give xy = yy =
    // 0, a turn of 0 and the normal y.
    return {start, y * std::cos(turn) - x * std::sin(turn)};
}

}  // namespace skGeom
