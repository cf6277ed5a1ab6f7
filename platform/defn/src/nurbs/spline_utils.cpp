/*
 * Small queries and edits on a kernel spline, made through its node list, its flattened basis or a
 * direct kernel call. Knots closer than `NK_tol_knot` count as equal, both when counted and when
 * one is added.
 */
#include <defn/spline_utils.h>
#include <nk/ArcLength.h>
#include <nk/nk.h>

#include "nurbs/add_one_knot.h"

nk_spline* MC_copy(const nk_spline* spline) { return nk_bs_copy(spline); }

nk_cnode* MC_node_first(const nk_spline* spline) { return spline ? nk::headOf(*spline) : nullptr; }

nk_cnode* MC_node_last(const nk_spline* spline) { return spline ? nk::tailOf(*spline) : nullptr; }

int MC_query_knot_multiplicity(const nk_spline* spline, double t, const nk_cnode* near) {
    if (!nk::hasNodes(spline)) return 0;
    // `near` is just a place to start. With knots 0 0 0 1 1 2 2 2, t = 1 and `near` at the end,
    // the walk stops at the first 1 and the count is 2.
    const nk_cnode* node = near ? near : spline->first;
    while (node->prev && *node->prev->knot >= t - NK_tol_knot) node = node->prev;
    int multiplicity = 0;
    for (; node && *node->knot <= t + NK_tol_knot; node = node->next) multiplicity += *node->knot >= t - NK_tol_knot;
    return multiplicity;
}

int MC_add_knot(nk_spline* spline, double t, double* inserted) {
    return addOneKnot(spline, nk::basisOf(spline), nk_bs_add_knot, t, inserted);
}

int MC_remove_redundant_knots(nk_spline* spline) { return nk_bs_rem_kn_red(spline, 1e-3 * NK_tol_dist); }

double MC_knot_length_ratio(const nk_spline* spline, double tolerance) {
    int error = 0;
    const double length = nk_len_bs(spline, NK_tol_dist, &error);
    const double extent = error ? 0 : nk::domainOf(*spline).length();
    // A negative tolerance counts as 0, so the division never meets an empty domain; -1 also
    // reports a failed length.
    return extent > std::max(tolerance, 0.0) ? length / extent : -1;
}

int MC_knots_scale(nk_spline* spline, double factor) {
    if (!nk::hasNodes(spline)) return 0;
    const nk::Interval domain = nk::domainOf(*spline);
    // Both ends are multiplied, so the domain scales about 0 and not about its start: [2, 5] with
    // factor 2 asks for [4, 10].
    return nk_bs_chv_ln(spline, factor * domain.lo, factor * domain.hi);
}
