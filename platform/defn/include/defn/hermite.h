#pragma once

// Bezier curves over [0, 1] that continue a curve at each end, with a continuity of order 0 to 3.

#include <defn/export.h>
#include <nk/Spline.h>

namespace defn {

/// The same place of the same curve, with derivatives by arc length. They are zero where the curve stands still.
DEFN_EXPORT nk::CurvePoint byArcLength(const nk::CurvePoint& p);
/// The same place of the curve run backwards.
constexpr nk::CurvePoint backwards(const nk::CurvePoint& p) { return {p.point, -p.d1, p.d2, -p.d3}; }

/// The curve of degree `startOrder + endOrder + 1` that has these derivatives, up to each order.
DEFN_EXPORT nk::Spline hermite(const nk::CurvePoint& start, int startOrder, const nk::CurvePoint& end, int endOrder);

struct BlendEnd {
    /// The curve to continue, running the way the blend does, at any speed.
    nk::CurvePoint curve;
    int order = 1;
    /// The blend's speed here: its degree times the outer leg of its control polygon. The chord is a natural value.
    double speed = 1;
    /// The length of the inner legs along the tangent over that of the outer one. It matters from order 2 on.
    double shape = 1;
};

/// The `hermite` curve that shares the tangent, curvature and change of curvature of each end, up to its order.
/// Not `valid()` when an order is out of range, or needs a direction or a positive speed that is not there.
DEFN_EXPORT nk::Spline blendCurve(const BlendEnd& start, const BlendEnd& end);

}  // namespace defn
