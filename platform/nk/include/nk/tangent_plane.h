#pragma once

// Between directions of space and of a surface's parameter plane.

#include <nk/Vec.h>

namespace nk {

/// The velocity on the surface of a motion through its parameters.
constexpr Vec3 firstDerivative(const SurfacePoint& p, Vec2 a) { return a.x * p.du + a.y * p.dv; }

/// The second derivative along `a` and `b`.
constexpr Vec3 secondDerivative(const SurfacePoint& p, Vec2 a, Vec2 b) {
    return a.x * b.x * p.duu + (a.x * b.y + a.y * b.x) * p.duv + a.y * b.y * p.dvv;
}

/// The (du, dv) whose image is nearest to `direction`. At a pole the parameter that has no effect stays.
inline Vec2 parameterStep(const SurfacePoint& p, const Vec3& direction) {
    const Vec3 normal = cross(p.du, p.dv);
    const double area2 = squaredNorm(normal), e = squaredNorm(p.du), g = squaredNorm(p.dv);
    if (area2 > 1e-22 * (e + g) * (e + g))
        return Vec2{dot(cross(direction, p.dv), normal), dot(cross(p.du, direction), normal)} / area2;
    if (e > g) return {dot(direction, p.du) / e, 0};
    return {0, g > 0 ? dot(direction, p.dv) / g : 0};
}

/// A point of a parameter plane as curves in that plane give it.
constexpr Vec3 inSpace(Vec2 uv) { return {uv.x, uv.y, 0}; }

}  // namespace nk
