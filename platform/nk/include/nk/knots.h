#pragma once

// Editing the knots of a record in place.

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>

/// Inserts `t` until it has multiplicity `multiplicity`, keeping the shape; a knot within `tolerance` stands in for
/// `t`. The limit is degree + 1 inside the domain and the degree at its ends. Existing nodes survive, so a caller may
/// walk the chain across the call. Truly periodic knots stay so, with their overlap.
/// Returns the number of knots added; 0 when `t` lies outside the domain.
NK_EXPORT int nk_bs_add_knot(double t, int multiplicity, nk_spline* spline, double tolerance);
/// The same within `NK_tol_knot`.
NK_EXPORT int nk_bs_ins_kn(double t, int multiplicity, nk_spline* spline);
NK_EXPORT int nk_srf_add_knu(double u, int multiplicity, nk_surface* surface, double tolerance);
NK_EXPORT int nk_srf_add_knv(double v, int multiplicity, nk_surface* surface, double tolerance);

/// The length of the whole run of nodes that share this node's knot storage: in u when `inV` is 0.
NK_EXPORT int nk_mlt_kn_srf(const nk_snode* node, int inV);
NK_EXPORT int nk_mlt_kn_bs(const nk_cnode* node);

/// Maps the knots linearly so that the domain becomes [start, end]. Returns 0, changing nothing, unless start < end.
NK_EXPORT int nk_bs_chv_ln(nk_spline* spline, double start, double end);
NK_EXPORT int nk_srf_chv_lnu(nk_surface* surface, double start, double end);
NK_EXPORT int nk_srf_chv_lnv(nk_surface* surface, double start, double end);

/// Replaces the knots by evenly spaced ones on [start, end], clamped unless the form is periodic.
NK_EXPORT void nk_set_bs_unif_kn(double start, double end, nk_spline* spline);
/// The same with the knots 0, 1, 2, ...
NK_EXPORT void nk_set_srf_sim_knu(nk_surface* surface);
NK_EXPORT void nk_set_srf_sim_knv(nk_surface* surface);
/// Makes the outer knots continue the spacing of the domain's. The control points stay.
NK_EXPORT void nk_bsp_end_kn(nk_spline* spline);

namespace nk {

struct Basis;

/// Replaces the knots, equal ones joined, by those of a basis of the same degree and span count.
NK_EXPORT void setKnots(nk_spline& spline, const Basis& basis);
NK_EXPORT void setKnots(nk_surface& surface, Direction direction, const Basis& basis);

/// Makes equal consecutive knots share their storage.
NK_EXPORT void joinKnots(nk_spline& spline);
NK_EXPORT void joinKnots(nk_surface& surface, Direction direction);
/// Gives every node, or grid line, a knot storage of its own.
NK_EXPORT void separateKnots(nk_spline& spline);
NK_EXPORT void separateKnots(nk_surface& surface, Direction direction);

}  // namespace nk
