// The curves along which the three blends are cut back.

#include "blend/LeastSquares.h"
#include "blend/corner_tools.h"

#include <defn/nk_objects.h>
#include <nk/build.h>
#include <nk/extend.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/queries.h>
#include <nk/vector_ops.h>
#include <quillory/FreeformCurve.h>

namespace skVek {

using namespace corner;
using namespace skLinear;

namespace {

// `end` is 0 for the start of the domain and 1 for its end.
Point endOf(const SplineHandle& curve, int end) {
    Point point;
    skNK::evaluate(curve.get(), nk::domainOf(*curve).at(end), point);
    return point;
}

/// The ruled surface from an edge of the central blend, made three times as long, to its copy through `target`.
SurfaceHandle cuttingSurface(const SplineHandle& edge, const Point& target) {
    if (!edge) return {};
    const SplineHandle longer = skVom::copySpline(edge.get());
    // Taken before the curve grows, so both extensions use the original length: a domain of 0 to 2
    // becomes -2 to 4.
    const nk::Interval range = nk::domainOf(*edge);
    nk_bs_xtd_right(longer.get(), range.hi + range.length());
    nk_bs_xtd_left(longer.get(), range.lo - range.length());
    double t = 0;
    Point foot;
    // Ruling along the vector from the nearest point to `target` is what makes the copy pass
    // through `target`.
    skNK::closestPoint(longer.get(), target, t);
    skNK::evaluate(longer.get(), t, foot);
    SurfaceHandle surface = ruledBetween(longer.get(), {}, target - foot);
    nk_srf_ext_fract(surface.get(), 0, 0.1, 0.1, 0.1, 0.1);
    return surface;
}

/// Beyond a short handle, or one that points along `offset`, a curve turns back; its blade would cut a second time.
/// 0 when the blade folds at the very ends.
double marginWithoutFold(const nk::Spline& curve, const nk::Vec3& offset) {
    // The side on which the chord and `offset` span the blade. Where the tangent gives the
    // opposite side, or none, the blade has turned back on itself.
    const nk::Vec3 facing = cross(curve.endPoint() - curve.startPoint(), offset);
    const auto folds = [&](double fraction) {
        return dot(cross(curve.evaluate(curve.domain().at(fraction), 1).d1, offset), facing) <= 0;
    };
    // Halves the margin until the points just beyond both ends keep to that side; only those two
    // points are tested.
    for (double margin = kBladeMargin; margin > 1e-6; margin /= 2)
        if (!folds(-margin) && !folds(1 + margin)) return margin;
    return 0;
}

void extendTowardsCorner(const BlendGeometry& blend) {
    const int side = blend.mEdgeDirection == 1 ? (blend.mFlipped ? NK_SIDE_UMIN : NK_SIDE_UMAX)
                                               : (blend.mFlipped ? NK_SIDE_VMIN : NK_SIDE_VMAX);
    // Only the side facing the corner grows, by a tenth; the other three fractions stay 0.
    double fractions[4] = {};
    fractions[side] = 0.1;
    nk_srf_ext_fract(blend.mSurface.get(), 0, fractions[0], fractions[1], fractions[2], fractions[3]);
}

// Compares the extent of the first trim curve with the full width. Over a width of 0 to 1, a curve
// from 0 to 0.8 stops inside the surface and does not count as a cut.
bool isCutRightAcross(const BlendGeometry& blend, double tolerance) {
    if (blend.mTrimCurves.empty()) return false;
    const nk::Direction across = blend.mEdgeDirection == 1 ? nk::Direction::V : nk::Direction::U;
    const nk::Box box = nk::boxOf(blend.mTrimCurves.front().get());
    const nk::Interval width = nk::domainOf(*blend.mSurface)[across];
    return std::abs(box.min.xy()[across] - width.lo) <= tolerance &&
           std::abs(box.max.xy()[across] - width.hi) <= tolerance;
}

// Clears what an earlier run derived from the cut, so that an untrimmed blend does not keep old
// curves or faces.
void forgetCut(BlendGeometry& blend) {
    blend.mCurves3d.clear();
    blend.mTrimCurves.clear();
    blend.mTrimmedFace = nullptr;
    blend.mTrimmedFaceOwner.reset();
    blend.mConvertedSurface.reset();
    blend.mBoomerangEdge.reset();
    blend.mBoomerangSurface.reset();
    blend.mBoomerangCurves.clear();
}

}  // namespace

CornerBlend::Status CornerBlend::sideSurfaces() {
    // Corner i is matched with end i of the top fillet.
    for (const int i : {0, 1})
        mCuttingSurfaces[i] = cuttingSurface(blendEdge(mCorner[i].mFirst, false), endOf(mTopFillet, i));
    return kSuccess;
}

CornerBlend::Status CornerBlend::intersectSideSurfaces() {
    for (const int i : {0, 1}) {
        Status status = intersectSideSurface(i, false);
        // Extending alters the blend's surface in place, so it is tried only after the surface as
        // it stands has missed.
        if (status == kNoIntersection) status = intersectSideSurface(i, true);
        if (status != kSuccess) return status;
    }
    return kSuccess;
}

CornerBlend::Status CornerBlend::intersectSideSurface(int corner, bool extend) {
    BlendGeometry& blend = mGeometry[mCorner[corner].mSecond.mBlend];
    if (extend) extendTowardsCorner(blend);
    blend.mExtended = extend;
    Cut cut(blend.mSurface.get(), mCuttingSurfaces[corner].get(), mParameters.mIntersectionTolerance);
    blend.mTrimCurves = std::move(cut.onFirst);
    blend.mCurves3d = std::move(cut.inSpace);
    return isCutRightAcross(blend, mParameters.mDistanceTolerance) ? kSuccess : kNoIntersection;
}

bool CornerBlend::needCentralTrim() {
    // An earlier run may have spared any of the three.
    for (BlendGeometry& blend : mGeometry) blend.mNeedsTrim = true;
    BlendGeometry& central = mGeometry[mBlendIndex[1]];
    // The central blend can stay whole only if both corners already lie at the end of its edges,
    // within tolerance; one that is farther off is enough to require the trim.
    for (EdgeIntersection& point : mCorner) {
        const Point end = endOf(blendEdge(point.mFirst, false), central.mFlipped ? 0 : 1);
        if (distance(point.mFirst.mPoint, end) > mParameters.mDistanceTolerance) return true;
    }
    central.mNeedsTrim = false;
    forgetCut(central);
    return false;
}

CornerBlend::Status CornerBlend::createBottomTrimCurveFFB(int mode) {
    sk::Reference<skVom::Contact> contacts[2];
    double fractions[2];
    Vector towardsCorner[2];
    for (const int i : {0, 1}) {
        IntersectionSide& side = mCorner[i].mSecond;
        const SplineHandle edge = blendEdge(side, false);
        contacts[i] = new skVom::CurveContact(edge);
        // The edge runs along the parameter that `mDirection` does not name. On a domain of 0 to
        // 2, a value of 0.5 becomes the fraction 0.25.
        fractions[i] = nk::domainOf(*edge).fractionOf(side.mUV[1 - side.mDirection]);
        // A flipped blend runs the other way, so its tangent is reversed to make both point to the
        // corner.
        towardsCorner[i] = side.mTangent.normalized() * (mGeometry[side.mBlend].mFlipped ? -1 : 1);
    }
    FreeformCurveParameters parameters;
    parameters.mContinuityA = parameters.mContinuityB = mode == 1 || mode == 2 ? mode : 0;
    parameters.mShapeA = parameters.mShapeB = 0;
    parameters.mParameterA = fractions[0];
    parameters.mParameterB = fractions[1];
    parameters.mMagnitudeA = parameters.mMagnitudeB = mParameters.mTrimCurveWeight;
    parameters.mDistanceTolerance = mParameters.mDistanceTolerance;
    parameters.mAngleTolerance = mParameters.mAngleTolerance;
    FreeformCurve curve(contacts[0], contacts[1], parameters);
    if (curve.doBlend() != FreeformCurve::kSuccess) return kBlendFailed;

    mBottomTrimCurve = curve.getResults();
    const double width = distance(mCorner[0].mSecond.mPoint, mCorner[1].mSecond.mPoint);
    // Scaling by the distance between the corners makes the blade's reach follow the size of the
    // gap.
    const Vector offset = width * combine(towardsCorner[0], towardsCorner[1]);
    const double margin = marginWithoutFold(nk::flatten(mBottomTrimCurve.get()), nk::toVec(offset));
    // Failing here makes doBlend() go on to createBottomTrimCurveNK().
    if (margin == 0) return kBlendFailed;
    mBottomTrimSurface = bladeThrough(mBottomTrimCurve.get(), offset, margin);
    BlendGeometry& central = mGeometry[mBlendIndex[1]];
    // The central surface is the second argument of the cut, so its parameter curves are in
    // `onSecond`.
    central.mTrimCurves =
        Cut(mBottomTrimSurface.get(), central.mSurface.get(), mParameters.mIntersectionTolerance).onSecond;
    return central.mTrimCurves.empty() ? kNoIntersection : kSuccess;
}

// Fits the trim curve directly in the central surface's parameters, from corner 0 at t = 0 to
// corner 1 at t = 1, so no blade or intersection is needed. With `mode` above 0 the directions at
// the ends are fitted as well.
CornerBlend::Status CornerBlend::createBottomTrimCurveNK(int mode) {
    BlendGeometry& central = mGeometry[mBlendIndex[1]];
    SplineHandle curve(nk_bld_bs_kn(2, nullptr, nullptr, 0, 5, 1, 0, 0, 1));
    LeastSquares fit(curve.get());
    nk_mvls_fix(fit.system);
    for (const int i : {0, 1}) {
        IntersectionSide& point = mCorner[i].mFirst;
        const double t = i;
        nk_mvls_at_pt_h(fit.system, point.mUV.data(), 0, &t, &fit.error);
        if (mode <= 0) continue;
        Point position;
        Vector du, dv;
        skNK::evaluate(central.mSurface.get(), point.mUV[0], point.mUV[1], position, du, dv);
        const IntersectionSide& side = mCorner[i].mSecond;
        // The curve leaves corner 0 towards the corner and arrives at corner 1 coming back from
        // it, so the signs are opposite: an unflipped side keeps its tangent at 0 and reverses it
        // at 1.
        const Vector tangent = mGeometry[side.mBlend].mFlipped == (i == 0) ? -side.mTangent : side.mTangent;
        point.mParamDirection = {};
        // Expresses the tangent in terms of du and dv, since the curve being fitted lives in (u,
        // v) and not in space.
        nk_set_ssx_pdir(tangent.data(), du.data(), dv.data(), point.mParamDirection.data(), &fit.error);
        const int order = 1;
        nk_mvls_hc_dp(fit.system, 1.0, point.mParamDirection.data(), 0, &t, &order, &fit.error);
    }
    // The end conditions alone do not settle the control points between them; these weights do, by
    // favouring an even, smooth curve.
    fit.smooth(0.001, 0.1, 0.1);
    // A curve that was not solved cuts nothing, which the trim reports.
    fit.solve();
    // The fit worked on this spline in place, so releasing it hands the fitted shape to the trim
    // curve, which owns it from here.
    central.mTrimCurves = {skNK::NKSharedHandle<nk_curve>(nk_crv_bs(curve.release()))};
    return kSuccess;
}

}  // namespace skVek
