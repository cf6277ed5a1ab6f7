/*
 * Builds seam strips and stitches from a rail and the objects of two sides. The load methods store
 * the input, and doStitching() checks the parameters, turns them into one seam description, picks
 * the engine call that suits the style and takes over what comes back. Loading has to come before
 * doStitching(), and the input objects must live through it, because just the pointers are stored.
 */
#include <quillory/AutoStitch.h>

#include "seam/SeamStyle.h"

#include <defn/auto_stitch.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <quillory/FilletEngineState.h>

namespace skVek {
namespace {

using namespace seam;

// Gives the range to sew, 0 to 1 by default. A flow of 1 to 3 moves its end 0.25 beyond that and
// wins over the user's range there. With a range of 0.2 to 0.8, start flow 0 and end flow 2 give
// 0.2 to 1.25, while start flow 2 and end flow 0 give -0.25 to 0.8.
nk::Interval rangeOf(const AutoStitchParameters& p) {
    const bool flows = p.mSeamStyle != kStitchesAlone;
    const int start = flows ? p.mFlowControl.startFlow() : 0, end = flows ? p.mFlowControl.endFlow() : 0;
    const auto extends = [](int flow) { return flow >= 1 && flow <= 3; };
    nk::Interval range{0, 1};
    if (start == 0 && p.mUseRange) range = {p.mRangeStart, p.mRangeEnd};
    if (end == 0 && p.mUseRange) range.hi = p.mRangeEnd;
    if (extends(start)) range.lo = -0.25;
    if (extends(end)) range.hi = 1.25;
    return range;
}

// Whatever a side does not use keeps the default of qb_stitch_side. A fold radius needs its flag,
// a groove needs both its flag and a style that has grooves.
qb_stitch_side sideOf(const AutoStitchParameters& p, qb_msf_objects objects, bool stitched, bool folded, bool grooved) {
    qb_stitch_side side{std::move(objects)};
    if (stitched && p.mSeamStyle != kStripsAlone)
        side.parts =
            p.mSeamStyle == kStitchesAlone ? qb_stitch_parts::StitchesAlone : qb_stitch_parts::StripAndStitches;
    if (folded) side.foldRadius = p.mValue5;
    if (grooved && (p.mSeamStyle == kFrench || p.mSeamStyle == kDeck)) side.groove = p.mValue6;
    return side;
}

qb_stitch_seam seamOf(const AutoStitchParameters& p, qb_msf_objects sideA, qb_msf_objects sideB, qb_msf_objects rail) {
    return {.sides = {sideOf(p, std::move(sideA), p.mStitchSideA, p.mFlag3, p.mFlag5),
                      sideOf(p, std::move(sideB), p.mStitchSideB, p.mFlag4, p.mFlag6)},
            .rail = std::move(rail),
            .tolerance = p.mTolerance1,
            .range = rangeOf(p),
            .rowDistance = p.mValue1,
            .height = p.mValue2,
            .width = p.mValue3,
            .gap = p.mSeamStyle == kDeck ? 0 : p.mValue4,
            .threadDiameter = p.mValue7,
            .stitchLength = p.mValue8,
            .spacing = p.mValue9,
            .slant = p.mValue10,
            .arch = p.mValue11,
            .phase = p.mFlag11 ? p.mValue12 : 0};
}

// The seam is taken by value because some branches alter it before the call.
int sew(const AutoStitchParameters& p, qb_stitch_seam seam, qb_stitch_results& results, qb_msf_header** header) {
    if (p.mSeamStyle == kBaseball) return qb_auto_stitch_baseball_seam(seam, &results, header);
    if (p.mSeamStyle == kDeck) {
        // A deck seam is described by side A alone, so anything loaded for side B is dropped.
        seam.sides[1] = {};
        return qb_auto_stitch_deck(seam, p.mFlag2, &results, header);
    }
    // True if A alone is to be stitched, or B alone while side B has no objects. With both sides
    // ticked, or B alone with objects of its own, the french call is used.
    const bool oneRow = p.mStitchSideA ? !p.mStitchSideB : p.mStitchSideB && seam.sides[1].objects.objects.empty();
    if (p.mSeamStyle != kStitchesAlone || !oneRow) return qb_auto_stitch_french_seam(seam, &results, header);
    // If just B is ticked, sideOf() has left side A without stitches, so the single row is asked
    // for here.
    seam.sides[0].parts = qb_stitch_parts::StitchesAlone;
    return qb_auto_stitch_deck(seam, p.mStitchSideB, &results, header);
}

/// Without a list the curves stay as they are.
void takeCurves(nk::Owned<nk_crvs_list> list, AutoStitch::Curves& curves) {
    if (!list) return;
    curves.clear();
    // Each curve is taken out of its entry, so that freeing the list does not free curves that the
    // vector now owns.
    for (nk_crvs* entry : nk::ring(list->first)) curves.emplace_back(std::exchange(entry->curve, nullptr));
}

}  // namespace

void AutoStitch::loadRail(std::vector<nk_curve*>& curves, std::vector<int>& flags) {
    mRail = curves;
    mRailFlags = flags;
}

void AutoStitch::loadSideA(std::vector<nk_ob*>& objects, std::vector<int>& flags) {
    mSideAObjects = objects;
    mSideAFlags = flags;
}

void AutoStitch::loadSideB(std::vector<nk_ob*>& objects, std::vector<int>& flags) {
    mSideBObjects = objects;
    mSideBFlags = flags;
}

AutoStitch::Status AutoStitch::doStitching() {
    const AutoStitchParameters& p = mParameters;
    if (!p.isValid() || p.mSeamStyle < kFrench || p.mSeamStyle > kStitchesAlone) return kBadParameters;
    FilletEngineState header;
    qb_stitch_results results;
    const int code = sew(p, seamOf(p, {mSideAObjects, mSideAFlags}, {mSideBObjects, mSideBFlags}, {mRail, mRailFlags}),
                         results, header.edit());
    // The engine reports success as 1. Codes -1 to -3 become status 1 to 3, so -2 gives 2, and
    // anything else is kBadParameters. Leaving here keeps the results of an earlier run.
    if (code != 1) return code >= -3 && code < 0 ? static_cast<Status>(-code) : kBadParameters;

    mSideASeam.reset(results.seams[0]);
    mSideBSeam.reset(results.seams[1]);
    mSideAStitches.reset(results.stitches[0]);
    mSideBStitches.reset(results.stitches[1]);
    const bool trims = p.mTrimSeams && (p.mSeamStyle == kFrench || p.mSeamStyle == kDeck);
    // The raw pointers in results can still be used after the resets above, since the members now
    // hold those objects.
    const auto faceOf = [&](int side, bool stitched) {
        return trims && stitched ? qb_auto_stitch_trim_seam_surface(results.seams[side], results.stitches[side])
                                 : nullptr;
    };
    mSideASeamFace.reset(faceOf(0, p.mStitchSideA));
    mSideBSeamFace.reset(faceOf(1, p.mStitchSideB));
    if (p.mSeamStyle == kStitchesAlone) {
        // This style wants no strips, so any that the engine returned are released, and there is
        // nothing to trim.
        mSideASeam.reset();
        mSideBSeam.reset();
        return kSuccess;
    }

    // The fit reads the header that sew() filled, so the header must live until after this call.
    nk_crvs_list *listA = nullptr, *listB = nullptr;
    qb_auto_stitch_french_seam_fit_trim_crvs(header.get(), &listA, &listB);
    takeCurves(nk::Owned<nk_crvs_list>(listA), mSideATrimCurves);
    takeCurves(nk::Owned<nk_crvs_list>(listB), mSideBTrimCurves);
    return kSuccess;
}

}  // namespace skVek
