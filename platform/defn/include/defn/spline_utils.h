#pragma once

// Small services on kernel splines. Null gives null or 0 unless said otherwise.

#include <defn/export.h>
#include <nk/records.h>

/// A copy outside any ring, which the caller owns.
DEFN_EXPORT nk_spline* MC_copy(const nk_spline* spline);

/// The two ends of the whole chain, which lie beyond the domain's `first` and `last`.
DEFN_EXPORT nk_cnode* MC_node_first(const nk_spline* spline);
DEFN_EXPORT nk_cnode* MC_node_last(const nk_spline* spline);

/// How many nodes have the knot `t`, within `NK_tol_knot`: the degree at a clamped end. `near`, if given, is where the
/// search starts.
DEFN_EXPORT int MC_query_knot_multiplicity(const nk_spline* spline, double t, const nk_cnode* near);

/// Inserts one knot, so that there is exactly one more span; a periodic spline stays periodic. `*inserted`, if given,
/// receives the value, which is that of an existing knot within `NK_tol_knot`.
/// Returns 0 outside the domain, and where the multiplicity is already the degree.
DEFN_EXPORT int MC_add_knot(nk_spline* spline, double t, double* inserted);
/// Removes the knots on which the shape does not depend. Returns how many.
DEFN_EXPORT int MC_remove_redundant_knots(nk_spline* spline);

/// The arc length over the length of the domain; -1 when that is no more than `tolerance`.
DEFN_EXPORT double MC_knot_length_ratio(const nk_spline* spline, double tolerance);
/// Multiplies every knot by `factor`. Returns 0, changing nothing, unless it is positive and finite.
DEFN_EXPORT int MC_knots_scale(nk_spline* spline, double factor);
