#pragma once

#include <nk/Vec.h>

namespace defn {

/// The (du, dv, 0) whose image is nearest to `direction`; zero where the surface has no tangent plane.
inline nk::Vec3 parameterStep(const nk::SurfacePoint& p, const nk::Vec3& direction) {
    const nk::Vec3 normal = cross(p.du, p.dv);
    const double area2 = squaredNorm(normal);
    if (!(area2 > 0)) return {};
    return {dot(cross(direction, p.dv), normal) / area2, dot(cross(p.du, direction), normal) / area2, 0};
}

}  // namespace defn
