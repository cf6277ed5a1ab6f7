/*
 * Takes a spline apart into one piece per node interval, has the pieces repaired and joins them
 * again if a repair changed something. The curve-level routine does this for each member and swaps
 * in what is new. Getting the argument itself back means that it needed no change.
 */
#include <nk/nk.h>
#include <quillory/mc_fix_close_cvs.h>
#include <quillory/tr_fix_curve.h>

nk_spline* MC_fix_close_cvs(nk_spline* spline) {
    if (!nk::hasNodes(spline)) return nullptr;
    const nk::Owned<nk_curve> spans(nk_bld_crv(spline->dim));
    bool adjusted = false;
    for (nk_cnode* node = spline->first; node && node != spline->last; node = node->next) {
        spline->current = node;
        nk_spline* span = nk_bs_sp_to_Bez(spline, nullptr);
        adjusted |= TR_adjustBadSpline(span) != 0;
        nk_crv_app_bs(spans.get(), span);
    }
    // TR_fixBadCurve stands left of `||` so that it runs even when `adjusted` is already set.
    if (TR_fixBadCurve(spans.get(), 0) || adjusted) return nk_bs_crv(spans.get());
    return spans->first ? spline : nullptr;
}

void MC_curve_fix_close_cvs(nk_curve* curve) {
    if (!curve) return;
    for (nk_spline* piece : nk::membersOf(curve->first)) {
        nk_spline* mended = MC_fix_close_cvs(piece);
        if (mended == piece) continue;
        // The new spline is placed relative to `piece`, so it has to go in before `piece` is
        // unlinked.
        if (mended)
            nk::insertAfter(piece, mended);
        else
            --curve->count;
        nk::removeFromRing(curve->first, piece);
        nk_db_bs(&piece);
        curve->current = curve->first;
        nk_set_form_crv(curve);
        nk_boxdel(curve);
    }
}
