// The fillet curve that joins the side blends on the top.

#include "blend/LeastSquares.h"
#include "blend/corner_tools.h"

#include <defn/ContactTrace.h>
#include <defn/nk_objects.h>
#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/haze.h>
#include <nk/nodes.h>
#include <nk/queries.h>
#include <quillory/CurveFillet.h>

namespace skVek {

using namespace corner;
using namespace skLinear;

namespace {

// Tells the side by a triple product at the middle of the central blend. With towardsTop = (0, 0,
// 1) and inward = (1, 0, 0) the cross product is (0, 1, 0), so corners that lie apart along +y
// give true. A top normal that points against towardsTop turns the answer round. Relies on the
// flip that orient has set.
bool isBaseOnRight(const BlendGeometry& central, const IntersectionSide& from, const IntersectionSide& to,
                   const Normal& topNormal) {
    const Point2 middle = combine(from.mUV, to.mUV);
    Point point;
    Vector su, sv, suu, suv, svv;
    skNK::evaluate(central.mSurface.get(), middle[0], middle[1], point, su, sv, suu, suv, svv);
    // The corners share a fixed parameter direction: the first derivative is taken along those
    // edges, the second across them, where the section bends.
    const Normal along = from.mDirection == 0 ? sv : su, inward = from.mDirection == 0 ? suu : svv;
    const Normal towardsTop = central.mFlipped ? -along : along;
    const bool onRight = dot(Normal(to.mPoint - from.mPoint), cross(towardsTop, inward)) > 0;
    return onRight != (dot(towardsTop, topNormal) < 0);
}

}  // namespace

// Joins the edges of the two side blends that lie across from where they meet the central blend.
// With the corners from determineCornerPoints these are the edges that touch the top. orient must
// have run, as its flips and directions are read here.
CornerBlend::Status CornerBlend::buildTopFillet() {
    const SplineHandle a = blendEdge(mCorner[0].mSecond, true), b = blendEdge(mCorner[1].mSecond, true);
    if (!a || !b) return kFilletFailed;
    const BlendGeometry& central = mGeometry[mBlendIndex[1]];
    CurveFilletParameters parameters;
    parameters.mContinuity = mParameters.mContinuity == 2 ? 3 : 2;
    parameters.mTangentOffset = mParameters.mFilletRadius;
    parameters.mFormFactor = mParameters.mFilletFormFactor;
    // The flag serves as a fraction of the range: not flipped starts at the beginning of the
    // curve, flipped at its end.
    parameters.mStartA = nk::domainOf(*a).at(mGeometry[mBlendIndex[0]].mFlipped);
    parameters.mStartB = nk::domainOf(*b).at(mGeometry[mBlendIndex[2]].mFlipped);
    // The degree follows the central blend in the direction between its two corner edges, but is
    // at least 5: degree 3 becomes 5 and degree 7 stays.
    parameters.mExplicitDegree = true;
    parameters.mDegree =
        std::max(5, central.mEdgeDirection == 0 ? central.mSurface->degreeU : central.mSurface->degreeV);
    CurveFillet fillet(a, b, parameters);
    if (fillet.doFillet() != 0) return kFilletFailed;
    mTopFillet = fillet.getResults();
    return kSuccess;
}

// Pulls a copy of the fillet onto the top and leaves mTopFillet as it was.
CornerBlend::Status CornerBlend::fitTopFilletToSurface() {
    nk::Surface surface = nk::flatten(defn::surfaceOf(mTop.get()));
    const nk::Spline fillet = nk::flatten(mTopFillet.get());
    if (!surface.valid() || !fillet.valid()) return kFailure;
    const nk::SurfaceProjector top(std::move(surface));
    mProjectedFillet = skVom::copySpline(mTopFillet.get());

    LeastSquares fit(mProjectedFillet.get());
    // The first and last control points are constrained, 0 and 7 out of 8, so that the pull
    // towards the top does not draw the ends away from the side blends.
    for (const int index : {0, fillet.count() - 1}) nk_mvls_con_mx(fit.system, 0, &index, &fit.error);
    nk_mvls_fix(fit.system);
    nk_haze walk;
    for (nk_haze_bs_init(mTopFillet.get(), 0, &walk, 1); nk_haze_bs(&walk);) {
        const Point foot = nk::toPoint(top.closest(fillet.point(walk.at[0])).point);
        nk_mvls_at_pt_s(fit.system, foot.data(), 0, walk, 1.0, &fit.error);
    }
    return fit.solve() ? kSuccess : kFailure;
}

// Needs the curve from fitTopFilletToSurface and fails without it.
CornerBlend::Status CornerBlend::projectTopFilletOntoSurface() {
    const nk_surface* top = defn::surfaceOf(mTop.get());
    if (!top || !mProjectedFillet) return kFailure;
    Point middle;
    Point2 foot;
    Normal normal;
    skNK::evaluate(mProjectedFillet.get(), nk::domainOf(*mProjectedFillet).mid(), middle);
    skNK::closestPoint(top, middle, foot);
    // From here `middle` is the foot on the top, no longer the point of the curve.
    skNK::evaluate(top, foot[0], foot[1], middle, normal);
    mBaseOnRight = isBaseOnRight(mGeometry[mBlendIndex[1]], mCorner[0].mFirst, mCorner[1].mFirst, normal);

    // One normal, taken at the middle, serves for the whole curtain. It reaches to both sides of
    // the curve, so the cut is found whether the fitted curve lies slightly above or below the
    // top.
    const SurfaceHandle curtain = ruledBetween(mProjectedFillet.get(), normal, -normal);
    Cut cut(top, curtain.get(), mParameters.mIntersectionTolerance);
    if (cut.empty()) return kNoIntersection;
    // The top was passed as the first surface, so these curves are in its parameters.
    mTopPCrvs = std::move(cut.onFirst);
    mTopCurves3d = std::move(cut.inSpace);
    return kSuccess;
}

}  // namespace skVek
