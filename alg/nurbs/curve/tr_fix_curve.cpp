/*
 * Repairs splines whose end control points coincide with their neighbours, and drops splines with
 * practically no extent or no knot range. The first repair changes one spline in place and reports
 * whether it moved a point. The second walks a whole curve, unlinks and frees what it rejects, and
 * reports removals.
 */
#include <defn/spline_utils.h>
#include <nk/nk.h>
#include <quillory/tr_fix_curve.h>

namespace {

/// The unit vector to the first distinct control point along `link`, if the neighbour of `end` coincides with it.
/// Empty otherwise.
std::vector<double> directionFromDoubledEnd(const nk_cnode* end, nk_cnode* nk_cnode::*link, int dim) {
    const nk_cnode* node = end->*link;
    while (node && node->cv && nk_q_V_equal(end->cv, node->cv, dim)) node = node->*link;
    // Stopping at the direct neighbour means that nothing is doubled, and running off the list
    // means that all points coincide; neither gives a direction. With points A A A B the walk
    // stops at B.
    if (node == end->*link || !node || !node->cv) return {};
    std::vector<double> direction(dim);
    nk_V_AmB(node->cv, end->cv, direction.data(), dim);
    return nk_V_norm(direction.data(), dim) ? direction : std::vector<double>{};
}

bool isDegenerate(const nk_spline& spline) {
    constexpr double kLeastExtent = 1e-8;
    if (!nk::hasNodes(&spline)) return true;
    const nk::Box box = nk::boxOf(&spline);
    const nk::Vec3 extent = box.max - box.min;
    // The largest side decides, so a straight line along x without height or depth is kept.
    return std::max({extent.x, extent.y, extent.z}) < kLeastExtent ||
           (spline.spans == 1 && spline.first->knot == spline.last->knot);
}

}  // namespace

int TR_adjustBadSpline(nk_spline* spline) {
    // In a one-span piece of degree 1 the neighbour of an end is the opposite end, which must stay
    // in place.
    if (!nk::hasNodes(spline) || spline->degree < 2) return 0;
    nk_cnode* const tail = spline->current = MC_node_last(spline);
    // Both directions are taken before either point moves, so each rests on the unshifted control
    // points.
    const std::vector<double> atStart = directionFromDoubledEnd(spline->first, &nk_cnode::next, spline->dim);
    const std::vector<double> atEnd = directionFromDoubledEnd(tail, &nk_cnode::prev, spline->dim);
    if (!atStart.empty()) nk_V_peq(spline->first->next->cv, NK_tol_dist, atStart.data(), spline->dim);
    if (!atEnd.empty()) nk_V_peq(tail->prev->cv, NK_tol_dist, atEnd.data(), spline->dim);
    return !atStart.empty() || !atEnd.empty();
}

int TR_fixBadCurve(nk_curve* curve, int simplify) {
    if (!curve || curve->count < 1) return 0;
    const int before = curve->count;
    for (nk_spline* spline : nk::membersOf(curve->first)) {
        if (isDegenerate(*spline)) {
            nk::removeFromRing(curve->first, spline);
            nk_db_bs(&spline);
            --curve->count;
        } else if (simplify) {
            MC_remove_redundant_knots(spline);
        }
    }
    // Knots removed through `simplify` leave the count alone and so are not reported as a change.
    if (curve->count == before) return 0;
    curve->current = curve->first;
    nk_box(curve);
    return 1;
}
