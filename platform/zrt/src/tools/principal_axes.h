#pragma once

#include <nk/Vec.h>

#include <span>

namespace skZRT {

/// The mean of some points, and right-handed unit axes from that of their largest spread to that of their least.
struct PrincipalAxes {
    nk::Vec3 centre;
    nk::Vec3 axes[3];
    /// The root mean square of the points' coordinates along each axis.
    double spread[3];

    bool spansPlane() const { return spread[1] > 1e-6 * spread[0]; }
};

/// There must be a point.
PrincipalAxes principalAxesOf(std::span<const nk::Vec3> points);

}  // namespace skZRT
