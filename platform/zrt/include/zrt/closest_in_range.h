#pragma once

#include <zrt/types.h>

namespace skZRT {

/// The point nearest to `point` on the part of the spline between two parameters, which may come in either order and
/// are cut to the domain. Without a spline it is `point` itself.
ZRT_EXPORT skLinear::Point closestPointInRange(const nk_spline* spline, const skLinear::Point& point, double from,
                                               double to);
ZRT_EXPORT std::vector<skLinear::Point> closestPointsInRange(const nk_spline* spline,
                                                             std::vector<skLinear::Point> points, double from,
                                                             double to);

}  // namespace skZRT
