/*
 * Blends between two contacts with one kernel call, after packing the parameters into the kernel's
 * record. The contacts must yield kernel records, or the blend fails before the call. Success
 * leaves both the curve and the parameter used at end B in members.
 */
#include <quillory/FreeformCurve.h>

#include <defn/blend_curves.h>

#include <tuple>

namespace skVek {
namespace {

// Assignment swaps through these references, so a field missing here would not be assigned.
auto membersOf(FreeformCurveParameters& p) {
    return std::tie(p.mContinuityA, p.mContinuityB, p.mParameterBMode, p.mShapeA, p.mShapeB, p.mMagnitudeMode,
                    p.mSymmetric, p.mParameterA, p.mParameterB, p.mMagnitudeA, p.mMagnitudeB, p.mBlendValue,
                    p.mDistanceTolerance, p.mAngleTolerance);
}

qb_msf_end_shape endShapeOf(int shape) {
    switch (shape) {
        case 1:
            return QB_END_ACROSS;
        case 2:
            return QB_END_ALONG_U;
        case 3:
            return QB_END_CHORD;
        case 4:
            return QB_END_ALONG_V;
        default:
            return QB_END_ALONG;
    }
}

// The mode picks which strength the kernel is told to use: 0 the two magnitudes, 1 the blend
// value. With any other mode both codes are 0, although the numbers are still filled in.
qb_msf_blend_data blendDataOf(const FreeformCurveParameters& p) {
    return {.symmetric = p.mSymmetric,
            .projectB = p.mParameterBMode,
            .continuityA = p.mContinuityA,
            .continuityB = p.mContinuityB,
            .shapeA = endShapeOf(p.mShapeA),
            .shapeB = endShapeOf(p.mShapeB),
            .magnitudeCode = p.mMagnitudeMode == 0 ? QB_USE_MAGNITUDES : 0,
            .magnitudeA = p.mMagnitudeA,
            .magnitudeB = p.mMagnitudeB,
            .blendValueCode = p.mMagnitudeMode == 1 ? QB_USE_BLEND_VALUE : 0,
            .blendValue = p.mBlendValue};
}

}  // namespace

FreeformCurveParameters::FreeformCurveParameters() = default;
FreeformCurveParameters::FreeformCurveParameters(const FreeformCurveParameters&) = default;

FreeformCurveParameters& FreeformCurveParameters::operator=(FreeformCurveParameters other) {
    swap(other);
    return *this;
}

void FreeformCurveParameters::swap(FreeformCurveParameters& other) {
    auto theirs = membersOf(other);
    membersOf(*this).swap(theirs);
}

bool FreeformCurveParameters::operator==(const FreeformCurveParameters& other) const {
    const auto alwaysCompared = [](const FreeformCurveParameters& p) {
        return std::tie(p.mContinuityA, p.mContinuityB, p.mParameterA, p.mShapeA, p.mSymmetric, p.mDistanceTolerance,
                        p.mAngleTolerance, p.mMagnitudeMode);
    };
    // Parameter B counts only in mode 0; in other modes two records may differ in it and still be
    // equal.
    const bool sameEndB = mParameterBMode == other.mParameterBMode &&
                          (mParameterBMode != 0 || mParameterB == other.mParameterB) && mShapeB == other.mShapeB;
    const bool sameMagnitudes = mMagnitudeMode == 1
                                    ? mBlendValue == other.mBlendValue
                                    : mMagnitudeA == other.mMagnitudeA && mMagnitudeB == other.mMagnitudeB;
    // In a symmetric blend the mode, parameter and shape of end B are ignored, but its continuity
    // is still compared.
    return alwaysCompared(*this) == alwaysCompared(other) && (mSymmetric || sameEndB) && sameMagnitudes;
}

FreeformCurve::FreeformCurve() = default;

FreeformCurve::FreeformCurve(sk::Reference<skVom::Contact> a, sk::Reference<skVom::Contact> b,
                             const FreeformCurveParameters& parameters)
    : mParameters(parameters), mContactA(std::move(a)), mContactB(std::move(b)) {}

FreeformCurve::Status FreeformCurve::doBlend() {
    // Both records must outlive the kernel call, which receives their addresses.
    const auto a = defn::recordOf(mContactA.get()), b = defn::recordOf(mContactB.get());
    if (!a || !b) return kFailure;
    const qb_msf_blend_data data = blendDataOf(mParameters);
    // A copy, because the kernel is given its address and may write the parameter it settled on;
    // the caller's parameters stay as they were.
    double parameterB = mParameters.mParameterB;
    nk_spline* blend = nullptr;
    const int status = qb_msf_freeform_blend_crv(&*a, &*b, mParameters.mParameterA, &parameterB, &data, &blend);
    // Done before the status check, so the kernel's curve is owned, and an earlier result
    // replaced, on failure too.
    mResult.reset(blend);
    if (status != QB_CURVE_BUILT) return kFailure;
    // Reached only on success; a failed run leaves the value of the run before.
    mProjectionParameter = parameterB;
    return kSuccess;
}

}  // namespace skVek
