/*
 * Finds the closest point on a spline between two limits, for one point or for a list of them, by
 * forwarding to the skZRT functions of the same names.
 */
#include <quillory/ZRTClosestPoint.h>
#include <zrt/closest_in_range.h>

namespace skVek {

skLinear::Point closestPointInRange(const nk_spline* spline, const skLinear::Point& point, double from, double to) {
    return skZRT::closestPointInRange(spline, point, from, to);
}

std::vector<skLinear::Point> closestPointsInRange(const nk_spline* spline, const std::vector<skLinear::Point>& points,
                                                  double from, double to) {
    return skZRT::closestPointsInRange(spline, points, from, to);
}

}  // namespace skVek
