/*
 * Tests whether two splines join end to end, and sorts points into a line, a plane or neither by
 * their offsets from the first point.
 */
#include "edit/shape.h"

#include <nk/nk.h>

namespace nk {

bool meet(const nk_spline* a, const nk_spline* b) {
    if (!a || !b || a->dim != b->dim) return false;
    std::vector<double> end(a->dim), start(b->dim);
    return nk_set_pt_soe_bs(a, 1, end.data()) && nk_set_pt_soe_bs(b, 0, start.data()) &&
           nk_q_dist2(end.data(), start.data(), NK_tol_dist2, a->dim);
}

Spread spreadOf(std::span<const Vec3> points, Vec3& normal) {
    if (points.empty()) return Spread::Straight;
    const auto longest = [&](auto measure) {
        Vec3 best;
        for (const Vec3& point : points)
            if (const Vec3 value = measure(point - points.front()); squaredNorm(value) > squaredNorm(best))
                best = value;
        return best;
    };
    const Vec3 along = normalized(longest([](const Vec3& offset) { return offset; }));
    // With a unit along, the length of each cross product is the point's distance from the line,
    // so the farthest point fixes the plane and its normal suffers least from noise.
    const Vec3 across = longest([&](const Vec3& offset) { return cross(along, offset); });
    if (norm(across) <= NK_tol_dist) return Spread::Straight;
    const Vec3 unit = normalized(across);
    if (norm(longest([&](const Vec3& offset) { return dot(offset, unit) * unit; })) > NK_tol_dist)
        return Spread::Spatial;
    normal = unit;
    return Spread::Planar;
}

}  // namespace nk
