#pragma once

// The natural extension of splines and surfaces: their end spans continue in place, and existing points keep their
// parameters. Each returns 0, changing nothing, for null, for a request to shorten, and when a rational continuation
// would run through infinity.

#include <nk/export.h>
#include <nk/records.h>

/// Extends down to the parameter `start`.
NK_EXPORT int nk_bs_xtd_left(nk_spline* spline, double start);
/// Extends up to the parameter `end`.
NK_EXPORT int nk_bs_xtd_right(nk_spline* spline, double end);
/// Extends each side by a fraction of the range of parameters. A periodic direction stays. `flag` is ignored.
NK_EXPORT int nk_srf_ext_fract(nk_surface* surface, int flag, double vMin, double uMax, double vMax, double uMin);
