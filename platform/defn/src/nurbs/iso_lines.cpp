/*
 * Decides from the control points alone whether a curve in the parameter plane runs along a line
 * of constant u or v, and reports that constant and the range covered. The basis must be clamped,
 * so that the end control points are the curve's ends. The outputs are written only on success.
 */
#include <defn/iso_lines.h>

#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/tolerances.h>

namespace {

int queryIsoLine(const nk_spline* spline, int fixed, double* constant, double* low, double* high) {
    if (!nk::hasNodes(spline) || spline->dim < 2 || spline->rat == NK_PREMULTIPLIED || !nk::basisOf(spline).isClamped())
        return 0;
    const double* const start = spline->first->cv;
    const int running = 1 - fixed;
    const double from = start[running], to = nk::tailOf(*spline)->cv[running];
    if (from == to) return 0;
    for (const nk_cnode* node = spline->first->next; node; node = node->next) {
        // Equal neighbours pass, since the product is 0. Going from 0 to 2, the values 0, 1.5, 1,
        // 2 fail, because (1 - 1.5) * 2 is negative.
        const bool turnsBack = (node->cv[running] - node->prev->cv[running]) * (to - from) < 0;
        if (turnsBack || std::abs(node->cv[fixed] - start[fixed]) > NK_tol_knot) return 0;
    }
    *constant = start[fixed];
    *low = std::min(from, to);
    *high = std::max(from, to);
    return 1;
}

}  // namespace

int MC_query_iso_u(const nk_spline* spline, double* constant, double* low, double* high) {
    return queryIsoLine(spline, 0, constant, low, high);
}

int MC_query_iso_v(const nk_spline* spline, double* constant, double* low, double* high) {
    return queryIsoLine(spline, 1, constant, low, high);
}
