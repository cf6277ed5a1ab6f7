/*
 * Finds the mean of the points, then turns the three coordinate axes in pairs until their
 * covariance has no mixed terms; the variance along each axis gives its spread.
 */
#include "tools/principal_axes.h"

namespace skZRT {

using nk::Vec3;

PrincipalAxes principalAxesOf(std::span<const Vec3> points) {
    const double share = 1.0 / static_cast<double>(points.size());
    Vec3 centre;
    for (const Vec3& point : points) centre += share * point;
    Vec3 covariance[3];
    for (const Vec3& point : points)
        for (int k = 0; k < 3; ++k) covariance[k] += share * (point[k] - centre[k]) * (point - centre);
    const auto moment = [&](const Vec3& a, const Vec3& b) {
        return dot(a, b.x * covariance[0] + b.y * covariance[1] + b.z * covariance[2]);
    };

    // Each Jacobi rotation also puts the larger spread first, so the sweeps sort the axes as they converge.
    PrincipalAxes result{centre, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
    for (int sweep = 0; sweep < 12; ++sweep) {
        for (const auto& [i, j] : {std::pair(0, 1), std::pair(0, 2), std::pair(1, 2)}) {
            const Vec3 a = result.axes[i], b = result.axes[j];
            // This angle makes the mixed moment of the turned pair zero: equal moments of 1 with a
            // mixed one of 0.5 give atan2(1, 0) / 2, a turn by 45 degrees.
            const double angle = std::atan2(2 * moment(a, b), moment(a, a) - moment(b, b)) / 2;
            result.axes[i] = std::cos(angle) * a + std::sin(angle) * b;
            result.axes[j] = std::cos(angle) * b - std::sin(angle) * a;
        }
    }
    // Rounding can leave the moment of a flat direction just below zero, where the root would not
    // be a number.
    for (int k = 0; k < 3; ++k) result.spread[k] = std::sqrt(std::max(moment(result.axes[k], result.axes[k]), 0.0));
    return result;
}

}  // namespace skZRT
