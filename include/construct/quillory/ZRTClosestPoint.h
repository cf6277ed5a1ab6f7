#pragma once

#include <nk/records.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

/// The point nearest to `point` on the part of the spline between two parameters, which may come in either order and
/// are cut to the domain. Without a spline it is `point` itself.
QUILLORY_EXPORT skLinear::Point closestPointInRange(const nk_spline* spline, const skLinear::Point& point, double from,
                                                    double to);
QUILLORY_EXPORT std::vector<skLinear::Point> closestPointsInRange(const nk_spline* spline,
                                                                  const std::vector<skLinear::Point>& points,
                                                                  double from, double to);

}  // namespace skVek
