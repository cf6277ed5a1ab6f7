#pragma once

// Edits and queries of a composite curve. Null gives the failure value.

#include <nk/export.h>
#include <nk/records.h>

/// The form; it is worked out when the record says unknown.
NK_EXPORT int nk_get_form_crv(const nk_curve* curve);
NK_EXPORT void nk_set_form_crv_value(nk_curve* curve, int form);
/// Works the form out from the splines, stores it and returns it.
NK_EXPORT int nk_set_form_crv(nk_curve* curve);

/// Reverses the order and direction of the splines. The parameters are mirrored within the curve's range.
NK_EXPORT void nk_crv_rev_dir(nk_curve* curve);
NK_EXPORT void nk_crv_dir_rev(nk_curve* curve);
/// Adds one coordinate with this value.
NK_EXPORT void nk_crv_dim_up(nk_curve* curve, double value);
/// Keeps the first `dim` coordinates.
NK_EXPORT void nk_crv_dim_down(nk_curve* curve, int dim);

/// A new curve of the part over [start, end], with the same parameters; null when nothing is left.
NK_EXPORT nk_curve* nk_crv_trim(const nk_curve* curve, double start, double end);
/// Divides at `t`: returns the lower part as a new curve, and `curve` keeps the upper.
/// Returns `curve` itself, unchanged, when `t` is within `NK_tol_knot` of an end, and null when it is outside.
NK_EXPORT nk_curve* nk_crv_div(nk_curve* curve, double t);
/// Moves the splines of `second` to the end of `first`, shifting their knots to go on from it.
/// `second` is left empty, for the caller to delete.
NK_EXPORT void nk_crv_combine(nk_curve* first, nk_curve* second);
/// Merges each run of splines that meet within `NK_tol_dist2` into one, across degrees and rationality, and shifts
/// the knots so that the pieces follow one another from `start` on.
NK_EXPORT void nk_crv_bs_merge(double start, nk_curve* curve);
/// One new spline of all the curve's splines, with parameters that start where the curve's do.
NK_EXPORT nk_spline* nk_bs_crv(const nk_curve* curve);
