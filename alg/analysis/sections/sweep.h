#pragma once

#include <plinth/Plane.h>

#include <vector>

namespace skVek::analysis {

/// A sweep of more planes comes from a step or a bound that means nothing, and gets none.
inline constexpr double kMaxPlanes = 1 << 24;

/// `first`, then a running sum of `step`, while it is at most `last`. None unless the step is positive.
std::vector<double> sweepPositions(double first, double last, double step);

/// The plane at right angles to a coordinate axis at this position along it.
skLinear::Plane axisPlane(int axis, double position);

/// floor(2 pi / step) planes through `centre` that turn about a coordinate axis.
std::vector<skLinear::Plane> radialPlanes(const skLinear::Point& centre, int axis, double step);

}  // namespace skVek::analysis
