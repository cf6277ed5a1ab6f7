#pragma once

// Edits and queries of a surface record. An edit that rebuilds the surface frees its nodes. Null gives the failure
// value, which is 0 or null unless said otherwise, and changes nothing.

#include <nk/export.h>
#include <nk/records.h>

/// Makes each direction that is not periodic closed or open, as its two sides coincide within `NK_tol_dist` or not.
NK_EXPORT void nk_set_formuv(nk_surface* surface);
/// Sets the pole bits of the sides that are single points within `NK_tol_dist`.
NK_EXPORT void nk_set_poleuv(nk_surface* surface);
/// Sets the `nk_surface_type`: planar or general.
NK_EXPORT void nk_set_stype(nk_surface* surface);

/// Gives a polynomial surface weights of 1, and sets both flags. Nodes survive.
NK_EXPORT void nk_srf_to_rat(nk_surface* surface);
/// A new surface of the same shape, one degree higher in that direction; each multiplicity grows by one.
NK_EXPORT nk_surface* nk_srf_deg_up_u(const nk_surface* surface);
NK_EXPORT nk_surface* nk_srf_deg_up_v(const nk_surface* surface);

/// Keeps the part from `lower` (u, v) to `upper`, cut to the domain, with its parameters. A direction that keeps its
/// whole range is left as it is; the other is clamped.
NK_EXPORT int nk_srf_sub_trim(const double* lower, const double* upper, nk_surface* surface);
/// Clamps one direction at these parameters, keeping shape and parameters. Periodic becomes closed.
NK_EXPORT int nk_srf_knmeu(double start, double end, nk_surface* surface);
NK_EXPORT int nk_srf_knmev(double start, double end, nk_surface* surface);

/// The span that starts at the current node as a Bezier surface over its own knots, in `reuse` when that is given.
/// `*error`, if given, is non-zero when the span is empty or outside the domain.
NK_EXPORT nk_surface* nk_srf_sp_to_Bez(const nk_surface* surface, nk_surface* reuse, int* error);
/// Replaces control point (a, b) of a Bezier surface by the homogeneous coefficient of s^a t^b on the unit square.
NK_EXPORT int nk_srf_Bez_to_pow(nk_surface* surface);

/// The curve at constant u, which runs along v; in `reuse` when that is given. Null outside the domain.
NK_EXPORT nk_spline* nk_bs_srf_u(double u, const nk_surface* surface, nk_spline* reuse = nullptr);
NK_EXPORT nk_spline* nk_bs_srf_v(double v, const nk_surface* surface, nk_spline* reuse = nullptr);
/// At constant u when `fixV` is 0, otherwise at constant v.
NK_EXPORT nk_spline* nk_bs_srf_u_v(int fixV, double value, const nk_surface* surface, nk_spline* reuse = nullptr);

/// Non-zero when `b` can follow `a` in u as it is: the same dimension, degrees and v knots.
NK_EXPORT int nk_srf_srf_chku(const nk_surface* a, const nk_surface* b);
/// Joins `*second` onto the high side of `first` and deletes it. Its knots are shifted to go on from the first's;
/// across, the two are made compatible. Returns 0, leaving both, when their dimensions differ.
NK_EXPORT int nk_srf_mrg_u(nk_surface* first, nk_surface** second);
NK_EXPORT int nk_srf_mrg_v(nk_surface* first, nk_surface** second);
