/*
 * Offsets curves, in space or on a surface, and computes the normal of an average plane for a set
 * of curves. Each call works with a creator of its own, so no setting carries over to the next
 * call. Both offset methods get their creator from creatorFor and pass the remaining run values,
 * the flip flag and the outputs straight to run.
 */
#include <quillory/ZRTCurveOffset.h>
#include <zrt/OffsetCurveCreator.h>

#include "modelling/offset_settings.h"

namespace skVek {

using namespace modelling;

namespace {

skZRT::OffsetCurveCreator creatorFor(const ZRTCurveOffset::Parameters& p) {
    skZRT::OffsetCurveCreator creator;
    creator.setOffset(p.offset);
    creator.setAveragePlane(p.planeMode == ZRTCurveOffset::Parameters::kAveragePlane);
    creator.setNormal(p.normal);
    creator.setLoopCutting(p.loopCutting);
    creator.setTailCutting(p.tailCutting);
    creator.setTailConnection(p.tailCutting);
    // The parameter is a negative, so it is inverted here: noExtrapolation set to true passes
    // false.
    creator.setExtrapolation(!p.noExtrapolation);
    creator.setBlendContinuity(p.blendContinuity);
    creator.setClipping(p.clipping);
    creator.setTrivialMethod(p.method == kTrivial);

    // The modes are worked out from the parameters first, and they decide which of the limits
    // below count. A mode that matches none of the tests leaves the creator's own default for that
    // limit.
    const OffsetModes modes(p);
    if (modes.degree == kFixedDegree) creator.setFixDegree(p.fixedDegree);
    if (modes.degree == kBoundingDegree) creator.setMinDegree(p.minDegree);
    if (modes.segments == kFixedSegments) creator.setFixNSegments(p.fixedSegments);
    if (modes.segments == kMaxSegments) creator.setMaxNSegments(p.maxSegments);
    if (modes.segments == kSegmentLimit) creator.setLimitNSegments(p.segmentLimit);
    // This tolerance comes from the derived modes, unlike the two after it, which are taken
    // directly from the parameters.
    creator.setDeviationTolerance(modes.tolerance);
    creator.setShortEdgeTolerance(p.shortEdgeTolerance);
    creator.setMaxAngleTolerance(p.maxAngleTolerance);
    return creator;
}

}  // namespace

ZRTCurveOffset& ZRTCurveOffset::operator=(const ZRTCurveOffset&) = default;
ZRTCurveOffset& ZRTCurveOffset::operator=(ZRTCurveOffset&&) noexcept = default;

bool ZRTCurveOffset::computeAveragePlaneNormal(const Curves& curves, double tolerance,
                                               const skLinear::Vector& reference, skLinear::Vector& normal) {
    // Runs on a creator with default settings; the tolerance and the reference vector are the only
    // values the caller controls besides the curves.
    return skZRT::OffsetCurveCreator().run(tolerance, curves, reference, normal);
}

bool ZRTCurveOffset::computeCurveOffset(const Curves& curves, const Parameters& p, bool flip, Curves& result,
                                        skLinear::Vector& normal, skLinear::Point& exact, skLinear::Point& onResult,
                                        sk::vector<int>& codes) {
    // The pointer to runValue refers into the caller's parameters, which outlive this call.
    return creatorFor(p).run(&p.runValue, p.runFlagA, p.runInteger, p.runFlagB, flip, curves, result, normal, exact,
                             onResult, codes);
}

bool ZRTCurveOffset::computeCurveOnSurfaceOffset(const Curves& curves, const nk_surface* surface, const Parameters& p,
                                                 bool flip, Curves& result, nk_surface*& resultSurface,
                                                 skLinear::Point& exact, skLinear::Point& onResult,
                                                 sk::vector<int>& codes) {
    return creatorFor(p).run(&p.runValue, p.runFlagA, p.runInteger, p.runFlagB, flip, curves, surface, result,
                             resultSurface, exact, onResult, codes);
}

}  // namespace skVek
