#include <quillory/mc_curve_join.h>

#include "ScopedTolerance.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/nk.h>

#include <deque>

namespace {

/// Takes the splines out of the curve, each as a ring of its own.
std::vector<nk_spline*> takeSplines(nk_curve* curve) {
    const std::vector<nk_spline*> splines = nk::membersOf(curve->first);
    for (nk_spline* spline : splines) nk::unlink(spline);
    curve->first = nullptr;
    curve->count = 0;
    return splines;
}

void finish(nk_curve* curve) {
    curve->current = curve->first;
    nk_set_form_crv(curve);
    nk_box(curve);
}

nk::Vec3 pointAt(const nk_spline* spline, double fraction) {
    return nk::evaluateCurve(spline, nk::domainOf(*spline).at(fraction)).value_or(nk::CurvePoint{}).point;
}

}  // namespace

void MC_curve_join_ends(nk_curve* curve, double tol) {
    if (!curve || nk::ringSize(curve->first) < 2) return;
    struct Piece {
        nk_spline* spline;
        nk::Vec3 ends[2];
    };
    std::vector<Piece> loose;
    for (nk_spline* spline : takeSplines(curve)) loose.push_back({spline, {pointAt(spline, 0), pointAt(spline, 1)}});

    // The chain grows at both ends, since the first piece may start in the middle of a curve: the two sides of a
    // section that both leave a seam.
    std::deque<nk_spline*> chain{loose.front().spline};
    nk::Vec3 chainEnds[2] = {loose.front().ends[0], loose.front().ends[1]};
    loose.erase(loose.begin());
    while (!loose.empty()) {
        auto nearest = loose.begin();
        int entry = 0;
        int side = 1;
        for (auto piece = loose.begin(); piece != loose.end(); ++piece) {
            for (const int chainEnd : {1, 0}) {
                for (const int end : {0, 1}) {
                    const double gap2 = squaredNorm(piece->ends[end] - chainEnds[chainEnd]);
                    if (gap2 >= squaredNorm(nearest->ends[entry] - chainEnds[side])) continue;
                    nearest = piece;
                    entry = end;
                    side = chainEnd;
                }
            }
        }
        // A piece meets the end of the chain with its start, and the start of the chain with its end.
        if (entry == side) nk_bs_rev_dir(nearest->spline);
        if (side == 1)
            chain.push_back(nearest->spline);
        else
            chain.push_front(nearest->spline);
        chainEnds[side] = nearest->ends[1 - entry];
        loose.erase(nearest);
    }
    for (nk_spline* spline : chain) nk_crv_app_bs(curve, spline);

    const quillory::ScopedTolerance gap(NK_tol_dist2, tol * tol);
    nk_crv_bs_merge(0.0, curve);
    finish(curve);
}

void MC_curve_remove_duplicates(nk_curve* curve, double tol) {
    if (!curve || nk::ringSize(curve->first) < 2) return;
    std::vector<nk::Spline> kept;
    for (nk_spline* spline : takeSplines(curve)) {
        const nk::Vec3 middle = pointAt(spline, 0.5);
        const auto covers = [&](const nk::Spline& earlier) {
            return earlier.valid() && earlier.box().contains(middle, tol) &&
                   nk::closestPoint(earlier, middle).distance < tol;
        };
        if (std::any_of(kept.begin(), kept.end(), covers)) {
            nk_delete(&spline);
            continue;
        }
        kept.push_back(nk::flatten(spline));
        nk_crv_app_bs(curve, spline);
    }
    finish(curve);
}
