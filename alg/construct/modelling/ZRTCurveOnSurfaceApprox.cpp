/*
 * Approximates curves on surfaces with an operator made for the one call, then hands back the
 * curves and the pair of points where the deviation was found. If the run fails, the caller's
 * outputs stay as they were.
 */
#include <parlo/tolerances.h>
#include <quillory/ZRTCurveOnSurfaceApprox.h>
#include <zrt/CurveOnSurfaceApproxOperator.h>

#include "modelling/offset_settings.h"

namespace skVek {

using namespace modelling;

ZRTCurveOnSurfaceApprox& ZRTCurveOnSurfaceApprox::operator=(const ZRTCurveOnSurfaceApprox&) = default;
ZRTCurveOnSurfaceApprox& ZRTCurveOnSurfaceApprox::operator=(ZRTCurveOnSurfaceApprox&&) noexcept = default;

bool ZRTCurveOnSurfaceApprox::compute(const sk::list<nk_spline*>& curves, const sk::list<nk_surface*>& surfaces,
                                      const Parameters& p, sk::list<nk_spline*>& result, skLinear::Point& onCurves,
                                      skLinear::Point& onResult) {
    skZRT::CurveOnSurfaceApproxOperator approx;
    approx.setCurveOnSurfaces(curves, surfaces);
    // Options that the mode doesn't select are passed as 0, so fixedDegree, for example, has no
    // effect unless the degree mode is kFixedDegree.
    approx.setFixDegree(p.degreeMode == kFixedDegree ? p.fixedDegree : 0);
    approx.setMaxDegree(p.degreeMode == kBoundingDegree ? p.maxDegree : 0);
    approx.setLimitDegree(0);
    approx.setFixNSegments(p.segmentMode == kFixedSegments ? p.fixedSegments : 0);
    approx.setMaxNSegments(p.segmentMode == kMaxSegments ? p.maxSegments : 0);
    // This limit comes from the global surface span setting and not from the parameters.
    approx.setLimitNSegments(p.segmentMode == kSegmentLimit ? get_max_surf_spans() : 0);
    approx.setShortEdgeTolerance(p.shortEdgeTolerance);
    approx.setDeviationTolerance(p.deviationTolerance);
    approx.setDivisions(p.divisions);
    approx.setIterations(p.iterations);
    approx.setCompensation(p.compensation);
    // Methods outside 0 to 3 fall back to 0: 3 is passed on, 4 and -1 become 0.
    approx.setDiscMethod(p.discretisationMethod >= 0 && p.discretisationMethod <= 3 ? p.discretisationMethod : 0);
    approx.setSmoothingFactor(p.smoothingFactor);
    if (!approx.run()) return false;
    approx.getResult(result);
    approx.getResultDeviation(&onCurves, &onResult);
    return true;
}

}  // namespace skVek
