/*
 * Rebuilds a curve of several splines, either by chaining them end to end or by dropping repeats.
 * Both operations empty the curve's ring, append what they keep one spline at a time, and call
 * finish() to renew the current spline, form and box. A curve with fewer than two splines is left
 * as it is.
 */
#include <quillory/mc_curve_join.h>

#include "face_rings.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/nk.h>

namespace {

/// Takes the splines out of the curve, each as a ring of its own.
std::vector<nk_spline*> takeSplines(nk_curve* curve) {
    // Listed before any is unlinked, since unlinking changes the links a walk would follow.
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

    // The chain starts with the first spline and grows at its tail. Splines running 0 to 1, 3 to 2
    // and 1 to 2 are appended as first, third, then second reversed.
    for (nk::Vec3 tip = loose.front().ends[0]; !loose.empty();) {
        auto nearest = loose.begin();
        int entry = 0;
        for (auto piece = loose.begin(); piece != loose.end(); ++piece) {
            for (const int end : {0, 1}) {
                if (squaredNorm(piece->ends[end] - tip) >= squaredNorm(nearest->ends[entry] - tip)) continue;
                nearest = piece;
                entry = end;
            }
        }
        if (entry == 1) nk_bs_rev_dir(nearest->spline);
        nk_crv_app_bs(curve, nearest->spline);
        // `ends` was recorded before any reversal, so the other entry is the free end either way.
        tip = nearest->ends[1 - entry];
        loose.erase(nearest);
    }

    const trim::ScopedTolerance gap(NK_tol_dist2, tol * tol);
    nk_crv_bs_merge(0.0, curve);
    finish(curve);
}

void MC_curve_remove_duplicates(nk_curve* curve, double tol) {
    if (!curve || nk::ringSize(curve->first) < 2) return;
    std::vector<nk::Spline> kept;
    for (nk_spline* spline : takeSplines(curve)) {
        // The midpoint alone decides; of two repeats the earlier in the ring stays.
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
