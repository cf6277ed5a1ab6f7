#pragma once

#include <nk/closest.h>

namespace nk {

/// The Newton step towards a minimum of half the squared length of `offset`, whose derivatives are those of `p`.
/// A parameter that is `held` does not move. Where the function curves downwards the Gauss-Newton step stands in.
inline Vec2 descentStep(const SurfacePoint& p, const Vec3& offset, Vec2 gradient, bool heldU, bool heldV) {
    const double e = dot(p.du, p.du), f = dot(p.du, p.dv), g = dot(p.dv, p.dv);
    const double uu = e + dot(offset, p.duu), uv = f + dot(offset, p.duv), vv = g + dot(offset, p.dvv);
    const auto alone = [](double slope, double curvature, double speed2) {
        // The floor lets the step grow over a flat or concave stretch; the line search reins it in.
        const double stiffness = curvature > 0 ? curvature : std::max(-curvature, 1e-3 * speed2);
        return stiffness > 0 ? -slope / stiffness : 0;
    };
    const Vec2 separate{heldU ? 0 : alone(gradient.x, uu, e), heldV ? 0 : alone(gradient.y, vv, g)};
    if (heldU || heldV) return separate;
    const auto solve = [&](double a, double b, double c) {
        return Vec2{b * gradient.y - c * gradient.x, b * gradient.x - a * gradient.y} / (a * c - b * b);
    };
    if (uu > 0 && uu * vv - uv * uv > 1e-15 * uu * vv) return solve(uu, uv, vv);
    if (e * g - f * f > 1e-15 * e * g) return solve(e, f, g);
    return -dot(gradient, Vec2{separate.x, 0}) > -dot(gradient, Vec2{0, separate.y}) ? Vec2{separate.x, 0}
                                                                                     : Vec2{0, separate.y};
}

/// Where two end control points coincide the slope vanishes at the end, although the way inwards may lead downhill.
/// The step that leaves such an end; 0 anywhere else.
inline double stepOffStandstill(const Vec3& offset, const Vec3& first, const Vec3& second, double t, Interval limits) {
    if (t != limits.lo && t != limits.hi) return 0;
    const double pull = -dot(offset, second);
    if (!(pull > 0 && squaredNorm(first) < 1e-12 * pull)) return 0;
    const double length = std::min(std::sqrt(2 * pull / squaredNorm(second)), limits.length());
    return t == limits.lo ? length : -length;
}

/// The local minimum, within `limits`, of the distance from `target` to `evaluate(uv)`, a `SurfacePoint` of order 2.
/// When that is a difference of points, `magnitude` is their size, which sets the rounding noise.
template <class Evaluate>
SurfaceFoot descend(const Evaluate& evaluate, const Vec3& target, Vec2 seed, const Rect& limits, double magnitude = 0) {
    constexpr int kMostSteps = 60, kMostHalvings = 30;
    Vec2 uv = limits.clamp(seed);
    SurfacePoint p = evaluate(uv);
    double gap = distance(p.point, target);

    // Moves along `step` as far as that helps. Returns how far the point moved.
    const auto tryStep = [&](Vec2 step, double noise) {
        // A step that leaves the limits is cut short, not bent, so that it keeps going downhill.
        double fraction = 1;
        for (const Direction d : {Direction::U, Direction::V})
            if (const double room = limits[d].clamp(uv[d] + step[d]) - uv[d];
                room != 0 && !limits[d].contains(uv[d] + step[d]))
                fraction = std::min(fraction, room / step[d] * (1 + 1e-9));
        for (int halving = 0; halving < kMostHalvings; ++halving, fraction /= 2) {
            const Vec2 trial = limits.clamp(uv + fraction * step);
            if (trial == uv) break;
            const SurfacePoint q = evaluate(trial);
            const double trialGap = distance(q.point, target);
            if (!(trialGap <= gap + noise)) continue;
            const double moved = distance(p.point, q.point);
            uv = trial;
            p = q;
            gap = trialGap;
            return moved;
        }
        return 0.0;
    };

    for (int iteration = 0; iteration < kMostSteps && gap > 0; ++iteration) {
        const Vec3 offset = p.point - target;
        const Vec2 gradient{dot(offset, p.du), dot(offset, p.dv)};
        const auto blocked = [&](Direction d, double move) {
            return (uv[d] <= limits[d].lo && move <= 0) || (uv[d] >= limits[d].hi && move >= 0);
        };
        const double noise = 4e-16 * (norm(p.point) + norm(target) + 2 * magnitude) + 1e-300;
        // At a pole one derivative is only rounding, and must not steer.
        const double speedU = norm(p.du), speedV = norm(p.dv);
        const bool heldU = blocked(Direction::U, -gradient.x) || speedU < 1e-13 * speedV;
        const bool heldV = blocked(Direction::V, -gradient.y) || speedV < 1e-13 * speedU;
        Vec2 step = descentStep(p, offset, gradient, heldU, heldV);
        if (!heldU && !heldV && (blocked(Direction::U, step.x) || blocked(Direction::V, step.y))) {
            const bool stopU = blocked(Direction::U, step.x);
            step = descentStep(p, offset, gradient, stopU, !stopU);
        }
        const Vec2 restart{stepOffStandstill(offset, p.du, p.duu, uv.x, limits.u),
                           stepOffStandstill(offset, p.dv, p.dvv, uv.y, limits.v)};
        if (restart != Vec2{} && tryStep(restart, -noise) > 0) continue;
        if (!std::isfinite(step.x + step.y) || std::abs(step.x) * speedU + std::abs(step.y) * speedV <= noise) break;
        const Vec2 before = uv;
        const bool stalled = tryStep(step, noise) <= 16 * noise;
        const auto landed = [&](Direction d) {
            return uv[d] != before[d] && (uv[d] == limits[d].lo || uv[d] == limits[d].hi);
        };
        if (stalled && !landed(Direction::U) && !landed(Direction::V)) break;
    }
    return {uv, p.point, gap};
}

/// A curve descends as a surface that does not depend on v.
inline SurfacePoint asSurfacePoint(const CurvePoint& p) { return {p.point, p.d1, {}, p.d2, {}, {}}; }

/// `descend` for `evaluate(t)`, a `CurvePoint`.
template <class Evaluate>
CurveFoot descendCurve(const Evaluate& evaluate, const Vec3& target, double seed, Interval limits) {
    const auto asSurface = [&](Vec2 uv) { return asSurfacePoint(evaluate(uv.x)); };
    const SurfaceFoot foot = descend(asSurface, target, {seed, 0}, {limits, {}});
    return {foot.uv.x, foot.point, foot.distance};
}

}  // namespace nk
