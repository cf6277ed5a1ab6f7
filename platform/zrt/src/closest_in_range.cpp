/*
 * Finds nearest points on a stretch of a spline, cutting the stretch out once and then searching
 * it for each point.
 */
#include <nk/closest.h>
#include <nk/reshape.h>
#include <zrt/closest_in_range.h>

#include "tools/records.h"

namespace skZRT {

skLinear::Point closestPointInRange(const nk_spline* spline, const skLinear::Point& point, double from, double to) {
    return closestPointsInRange(spline, {point}, from, to).front();
}

std::vector<skLinear::Point> closestPointsInRange(const nk_spline* spline, std::vector<skLinear::Point> points,
                                                  double from, double to) {
    const nk::Spline curve = valueOf(spline);
    if (!curve.valid()) return points;
    const nk::Interval range{curve.domain().clamp(std::min(from, to)), curve.domain().clamp(std::max(from, to))};
    // A range beyond one end has no length: with the domain 0 to 1, 2 to 3 is clamped to 1 and 1,
    // and each point becomes the curve's end.
    const nk::Spline part = range.length() > 0 ? nk::restricted(curve, range) : nk::Spline();
    for (skLinear::Point& point : points)
        point = toPoint(part.valid() ? nk::closestPoint(part, nk::toVec(point)).point : curve.point(range.lo));
    return points;
}

}  // namespace skZRT
