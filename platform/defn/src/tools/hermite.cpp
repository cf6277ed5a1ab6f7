/*
 * Turns derivatives at two ends into the control points of one Bezier curve. A blend first reduces
 * its end curves to arc length, so that their parametrization has no influence, then gives them
 * the wanted speed and shape, and finally interpolates. The far end is handled as a start seen in
 * reverse, and unusable input yields an empty spline.
 */
#include <defn/hermite.h>

#include <array>

namespace defn {

using namespace nk;

namespace {

/// The first control points of a Bezier curve of this degree that starts with these derivatives.
std::array<Vec3, 4> leadingPoints(const CurvePoint& p, int degree) {
    const Vec3 first = p.d1 / degree;
    const Vec3 second = degree > 1 ? p.d2 / (degree * (degree - 1)) : Vec3{};
    const Vec3 third = degree > 2 ? p.d3 / (degree * (degree - 1) * (degree - 2)) : Vec3{};
    // With degree 3, d1 = (3, 0, 0) and no higher derivatives, the points lie at x = 0, 1, 2 and
    // 3.
    return {p.point, p.point + first, p.point + (2 * first + second), p.point + (3 * (first + second) + third)};
}

/// The derivatives with which a blend leaves along `curve`.
CurvePoint departure(const CurvePoint& curve, const BlendEnd& end, int degree) {
    const CurvePoint unit = byArcLength(curve);
    const double speed = end.speed;
    // Shape spaces the control points after the first handle: along a straight curve they lie 1, 1
    // + shape and 1 + 2 * shape handles from the end. Degree 5, speed 5 and shape 2 give 1, 3 and
    // 5.
    const double acceleration = (degree - 1) * speed * (end.shape - 1);
    const double jerk = -(degree - 2) * acceleration;
    return {unit.point, speed * unit.d1, speed * speed * unit.d2 + acceleration * unit.d1,
            speed * speed * speed * unit.d3 + 3 * speed * acceleration * unit.d2 + jerk * unit.d1};
}

bool usable(const BlendEnd& end) { return end.order == 0 || (end.speed > 0 && norm(end.curve.d1) > 0); }

}  // namespace

CurvePoint byArcLength(const CurvePoint& p) {
    const double speed = norm(p.d1);
    if (!(speed > 0)) return {p.point, {}, {}, {}};
    const Vec3 tangent = p.d1 / speed;
    const double acceleration = dot(p.d2, tangent);
    const Vec3 curvature = (p.d2 - acceleration * tangent) / (speed * speed);
    const Vec3 rest = (p.d3 - 3 * speed * acceleration * curvature) / (speed * speed * speed);
    // By arc length, the third derivative's part along the tangent is minus the squared curvature,
    // -1/4 on a circle of radius 2, so whatever the parametrization left there is replaced.
    return {p.point, tangent, curvature, rest - (dot(rest, tangent) + squaredNorm(curvature)) * tangent};
}

Spline hermite(const CurvePoint& start, int startOrder, const CurvePoint& end, int endOrder) {
    if (std::min(startOrder, endOrder) < 0 || std::max(startOrder, endOrder) > kMaxDerivative) return {};
    const int degree = startOrder + endOrder + 1;
    const auto head = leadingPoints(start, degree), tail = leadingPoints(backwards(end), degree);
    Spline curve(Basis::bezier(degree), 3);
    for (int i = 0; i <= degree; ++i) {
        // Orders 2 and 1 give degree 4: points 0 to 2 come from the start, 3 and 4 from the end.
        const Vec3& point = i <= startOrder ? head[i] : tail[degree - i];
        if (!isFinite(point)) return {};
        curve.setCv(i, point);
    }
    return curve;
}

Spline blendCurve(const BlendEnd& start, const BlendEnd& end) {
    if (!usable(start) || !usable(end)) return {};
    // Clamping keeps the divisors in `leadingPoints` and `departure` meaningful; `hermite` still
    // gets the raw orders and rejects those out of range.
    const int degree = std::clamp(start.order, 0, kMaxDerivative) + std::clamp(end.order, 0, kMaxDerivative) + 1;
    return hermite(departure(start.curve, start, degree), start.order,
                   backwards(departure(backwards(end.curve), end, degree)), end.order);
}

}  // namespace defn
