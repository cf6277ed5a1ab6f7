#pragma once

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk::contour {

/// The tolerance to work to: the one asked for, unless it is not positive or is lost in the rounding of the surface.
double workingTolerance(double tolerance, const Box& box);

/// The image of a parameter curve within half of `tolerance`; not `valid()` on failure.
Spline onSurface(const Spline& pcurve, const Surface& surface, double tolerance);

}  // namespace nk::contour
