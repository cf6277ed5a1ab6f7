/*
 * Normalizes homogeneous points and builds plane frames. The Plane constructor scales the equation
 * to a unit normal, then needs setOffset, orthonormalize and updateFrame in that order, since the
 * last derives d from the origin and axes that the others set.
 */
#include "morphel/Geometry.h"

#include <cmath>

namespace morphel {

HPoint unitDirection(const HPoint& p) {
    const double length = std::sqrt(p.squaredLength());
    if (length == 0) return {1, 0, 0, 0};
    // A negative weight flips the sign: (-2, 0, 0, -1) stands for x = 2 and gives (1, 0, 0, 0).
    HPoint direction = p / (p.w < 0 ? -length : length);
    direction.w = 0;
    return direction;
}

void setHomogeneousWeight(HPoint& p, double weight) {
    if (weight != 0) {
        p *= p.w != 0 ? weight / p.w : weight;
    } else {
        p = p.cartesian();
    }
    p.w = weight;
}

Plane::Plane(double nx, double ny, double nz, double offset) {
    constexpr double kTolerance = 1e-9;
    HPoint n(nx, ny, nz, 0);
    if (const double squared = n.squaredLength(); beyondTolerance(squared, 1, kTolerance)) {
        if (squared < kTolerance) return;
        // Normal and offset shrink alike: (0, 0, 2) with offset 4 becomes (0, 0, 1) with 2, still
        // the plane z = -2.
        n /= std::sqrt(squared);
        offset /= std::sqrt(squared);
    }
    axisU = {1, 0, 0, 0};
    axisV = {0, 1, 0, 0};
    normal = n;
    setOffset(offset);
    orthonormalize();
    updateFrame();
}

void Plane::orthonormalize() {
    const HPoint n = normal;
    // An axis along the normal would project to zero, so axisV steps in.
    const HPoint axis = n == HPoint(axisU) || n.negated() == HPoint(axisU) ? axisV : axisU;
    axisU = unitDirection(axis - n * n.dot(axis));
    axisV = unitDirection(n.cross(axisU));
}

void Plane::updateFrame() {
    const HPoint across = HPoint(axisU).cross(axisV);
    if (across.isZero()) {
        normal = {};
        return;
    }
    const HPoint n = unitDirection(across);
    normal = n;
    axisV = unitDirection(n.cross(axisU));
    d = -n.dot(origin);
}

void Plane::setOffset(double offset) { origin = {-offset * normal.x, -offset * normal.y, -offset * normal.z, 1}; }

}  // namespace morphel
