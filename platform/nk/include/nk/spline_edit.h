#pragma once

// Edits and queries of one spline record. An edit that rebuilds the spline frees its nodes; the record keeps its
// place in its ring. Null, or a spline without a span, gives the failure value and changes nothing.

#include <nk/export.h>
#include <nk/records.h>

NK_EXPORT int nk_get_form_bs(const nk_spline* spline);
NK_EXPORT void nk_set_form_bs_value(nk_spline* spline, int form);
/// Makes the form closed or open, as the ends meet within `NK_tol_dist` or not, and returns it. Periodic stays.
NK_EXPORT int nk_set_form_bs(nk_spline* spline);

/// Gives a polynomial spline weights of 1. Nodes survive.
NK_EXPORT void nk_bs_make_rat(nk_spline* spline);
/// Reverses the direction over the same domain.
NK_EXPORT void nk_bs_rev_dir(nk_spline* spline);
NK_EXPORT void nk_bs_dir_rev(nk_spline* spline);
/// Clamps the ends, keeping shape and parameters: both for `ends` 0, the start for -1, the end for 1.
/// Periodic becomes closed.
NK_EXPORT void nk_bs_mek(nk_spline* spline, int ends);
/// Clamps a rational spline and gives its ends these positive weights. The shape and the domain stay; the speed
/// changes.
NK_EXPORT void nk_bs_wtab(nk_spline* spline, double startWeight, double endWeight);
/// Removes the inner knots that can go while the curve moves by no more than `tolerance`. Returns how many.
NK_EXPORT int nk_bs_rem_kn_red(nk_spline* spline, double tolerance);

/// A new spline of the same shape, one degree higher.
NK_EXPORT nk_spline* nk_bs_deg_up(const nk_spline* spline);
/// Raises the degree in place. Returns 0 when it would have to be lowered.
NK_EXPORT int nk_set_deg_bs(nk_spline* spline, int degree);

/// The span that starts at the current node as a Bezier spline over its own knots, in `reuse` when that is given.
/// Null when the span is empty or outside the domain.
NK_EXPORT nk_spline* nk_bs_sp_to_Bez(const nk_spline* spline, nk_spline* reuse);
/// A new spline of the part over [start, end], which is cut to the domain; null when nothing is left.
NK_EXPORT nk_spline* nk_bs_trim(double start, double end, const nk_spline* spline);
/// Divides at `t`: returns the lower part as a new spline outside any ring, and `spline` keeps the upper.
/// Returns `spline` itself, unchanged, when `t` is within `NK_tol_knot` of an end, and null when it is outside.
NK_EXPORT nk_spline* nk_bs_div(nk_spline* spline, double t);

/// Joins `*second` onto the end of `first`, whatever their degrees and the gap, and deletes it. Its knots are shifted
/// to go on from the first's. Returns 0 when joined and -1 when refused.
NK_EXPORT int nk_bs_merge(nk_spline* first, nk_spline** second);
/// As `nk_bs_merge`, but refuses ends that are not within `NK_tol_dist2`.
NK_EXPORT int nk_bs_tmerge(nk_spline* first, nk_spline** second);

/// Non-zero when the two run through the same points within `tolerance`, at the same fractions of their domains.
NK_EXPORT int nk_q_bs_same(const nk_spline* a, const nk_spline* b, double tolerance);
/// Non-zero when `b` starts in the direction in which `a` ends, within `NK_tol_parall`. The gap is not looked at.
NK_EXPORT int nk_q_bs2_G1(const nk_spline* a, const nk_spline* b);
/// 1, with the unit normal, when the spline lies within `NK_tol_dist` of one plane only; 0 when it lies in none;
/// -1 when it is straight.
NK_EXPORT int nk_q_bs_planar(const nk_spline* spline, double* normal);
