#pragma once

#include <plinth/Plane.h>
#include <strata/export.h>

#include <span>

namespace skGeom {

/// The plane through the first and the last point from which the others have the least squared distance. When those
/// two coincide, it passes through them and the point farthest away. z = 0 for no points.
STRATA_EXPORT skLinear::Plane fitWithEndsOnPlane(std::span<const skLinear::Point> points);

}  // namespace skGeom
