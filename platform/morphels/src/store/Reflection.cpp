/*
 * Applies a reflection's motion to points and vectors, compares motions, and empties the maps once
 * the symmetry is lost.
 */
#include "store/Reflection.h"

#include <numbers>

namespace morphels {

Vec3 Reflection::mapVector(const Vec3& v) const {
    const Vec3 along = axis * dot(v, axis);
    if (isMirror()) return v - along * 2;
    const double angle = 2 * std::numbers::pi / order;
    return along + (v - along) * std::cos(angle) + cross(axis, v) * std::sin(angle);
}

bool Reflection::carries(const Vec3& point, const Vec3& image) const {
    const double rounding = 1e-12 * (length(point) + length(origin));
    return length(mapPoint(point) - image) <= tolerance + rounding;
}

bool Reflection::coincidesWith(const Reflection& other) const {
    // A mirror's normal may point either way, but a radial axis keeps its sign, which sets the
    // sense of turning. The origins need not agree: the motion only has to leave the other one in
    // place.
    const Vec3 otherAxis = isMirror() && dot(axis, other.axis) < 0 ? other.axis * -1 : other.axis;
    return type == other.type && order == other.order && length(axis - otherAxis) < 1e-7 &&
           carries(other.origin, other.origin);
}

void Reflection::invalidate() {
    valid = false;
    linkImages = {};
    vertImages = {};
}

}  // namespace morphels
