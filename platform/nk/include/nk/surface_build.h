#pragma once

// Surfaces between curves: ruled surfaces and Coons patches. The curves are only read, and the caller owns each new
// record.

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk {

/// u runs along the valid curves, over the domain of `a`; v runs over `range` from `a` to `b`.
NK_EXPORT Surface ruled(const Spline& a, const Spline& b, Interval range = {0, 1});

/// The Coons patch on the unit square of four valid curves that run towards higher parameters and meet at the corners.
/// The ends of rational ones need the weight 1.
NK_EXPORT Surface coons(const Spline& vMin, const Spline& vMax, const Spline& uMin, const Spline& uMax);

}  // namespace nk

/// `nk::ruled` with v from `start` to `end`. `flag` is ignored. Null for a missing curve or an empty range.
NK_EXPORT nk_surface* nk_srf_rule(const nk_spline* a, const nk_spline* b, double start, double end, int flag);

/// The Coons patch on the unit square with these sides, each of which may run either way.
/// Null when one is missing, or when they leave a gap of more than a hundredth of their size at a corner.
NK_EXPORT nk_surface* nk_srf_4bs(const nk_spline* vMin, const nk_spline* vMax, const nk_spline* uMax,
                                 const nk_spline* uMin);
