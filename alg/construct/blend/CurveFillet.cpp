/*
 * Builds a fillet between two curves by translating a parameter record into the codes of a single
 * kernel call. The curve, trim ranges and contacts are left in members, and the kernel's status is
 * returned as it is. Comparison of parameter records is conditional: the settings decide which of
 * the other fields count.
 */
#include <quillory/CurveFillet.h>

#include <defn/blend_curves.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

#include <tuple>

namespace skVek {
namespace {

// A tuple of references, through which swap() and so assignment work. A field left out of this
// list would keep its old value when a record is assigned.
auto membersOf(CurveFilletParameters& p) {
    return std::tie(p.mSizeType, p.mAlternateSizeMode, p.mAlternateSize, p.mContinuity, p.mContinuityOption,
                    p.mFormFactorVersion, p.mParameterType, p.mTangentOffset, p.mCenterRadius, p.mFormFactor,
                    p.mEndShapeA, p.mEndShapeB, p.mUsePlane, p.mPlaneNormal, p.mExplicitDegree, p.mDegree, p.mStartA,
                    p.mStartB, p.mDistanceTolerance, p.mAngleTolerance);
}

/// The records have one size type and one continuity.
bool haveSameSize(const CurveFilletParameters& a, const CurveFilletParameters& b) {
    const bool sameForm = a.mFormFactor == b.mFormFactor;
    // Sizes other than type 1 come from the alternate mode and value; the form factor joins in
    // only above continuity 1, where the fillet is no longer circular.
    if (a.mSizeType != 1)
        return (a.mContinuity <= 1 || sameForm) && a.mAlternateSizeMode == b.mAlternateSizeMode &&
               a.mAlternateSize == b.mAlternateSize;
    const bool sameOffset = a.mTangentOffset == b.mTangentOffset, sameCenter = a.mCenterRadius == b.mCenterRadius;
    // doFillet() passes kTangentOffset for circular fillets whatever the stored type, so the
    // offset alone gives their size.
    if (a.mContinuity == 0 || a.mContinuity == 1) return sameOffset;
    if (a.mContinuity == 5 && !(a.mEndShapeA == b.mEndShapeA && a.mEndShapeB == b.mEndShapeB)) return false;
    switch (a.mParameterType) {
        case kTangentOffset:
            return sameOffset && sameForm;
        case kCenterRadius:
            return sameCenter && sameForm;
        default:
            return sameOffset && sameCenter;
    }
}

struct Continuity {
    int order = 1;
    int shapeCode = 1;
    bool circular = false;
};

// Codes 5 and 6 repeat the orders of 3 and 4 with shaped ends. Codes 0 and 1, like any unknown
// one, give a circular fillet.
Continuity continuityOf(int code) {
    switch (code) {
        case 2:
            return {};
        case 3:
            return {.order = 2};
        case 4:
            return {.order = 3};
        case 5:
            return {2, QB_SHAPED_ENDS};
        case 6:
            return {3, QB_SHAPED_ENDS};
        default:
            return {.circular = true};
    }
}

int sizeCodeOf(const CurveFilletParameters& p) {
    return p.mSizeType == 1 ? QB_SIZE_RADIUS : p.mAlternateSizeMode == 1 ? QB_SIZE_CHORD : QB_SIZE_DEPTH;
}

int parameterCodeOf(ParameterType type) {
    return type == kTangentOffset ? QB_OFFSET_AND_FORM : type == kCenterRadius ? QB_CENTRE_AND_FORM : QB_BOTH_RADII;
}

nk_spline* chordOf(const nk_spline* fillet, int degree) {
    // The line runs over 0 to 1 between the outermost control points and is raised to the degree
    // that was asked of the fillet.
    const nk::Spline curve = nk::flatten(fillet);
    return nk::toRecord(nk::elevated(nk::line(curve.cv(0), curve.cv(curve.count() - 1), {0, 1}, curve.dim), degree));
}

}  // namespace

CurveFilletParameters::CurveFilletParameters() = default;
CurveFilletParameters::CurveFilletParameters(const CurveFilletParameters&) = default;
CurveFilletParameters::~CurveFilletParameters() = default;

// The argument is already a copy, so assigning a record to itself does no harm.
CurveFilletParameters& CurveFilletParameters::operator=(CurveFilletParameters other) {
    swap(other);
    return *this;
}

void CurveFilletParameters::swap(CurveFilletParameters& other) {
    // Swapping tuples of references exchanges the fields they refer to; this one needs a name
    // because swap() takes an lvalue.
    auto theirs = membersOf(other);
    membersOf(*this).swap(theirs);
}

bool CurveFilletParameters::operator==(const CurveFilletParameters& other) const {
    const auto alwaysCompared = [](const CurveFilletParameters& p) {
        return std::tie(p.mFormFactorVersion, p.mStartA, p.mStartB, p.mDistanceTolerance, p.mAngleTolerance,
                        p.mSizeType, p.mContinuity, p.mExplicitDegree, p.mUsePlane);
    };
    // The option, degree and plane normal are compared only where a setting brings them into use,
    // so stale values there do not make two records differ.
    const bool hasOption = mContinuity == 3 || mContinuity == 4;
    return alwaysCompared(*this) == alwaysCompared(other) && haveSameSize(*this, other) &&
           (!hasOption || mContinuityOption == other.mContinuityOption) &&
           (!mExplicitDegree || mDegree == other.mDegree) && (mUsePlane != 1 || mPlaneNormal == other.mPlaneNormal);
}

CurveFillet::CurveFillet() = default;

CurveFillet::CurveFillet(skNK::NKSharedHandle<nk_spline> a, skNK::NKSharedHandle<nk_spline> b,
                         const CurveFilletParameters& parameters)
    : mParameters(parameters), mCurveA(std::move(a)), mCurveB(std::move(b)) {}

int CurveFillet::doFillet() {
    const CurveFilletParameters& p = mParameters;
    const Continuity continuity = continuityOf(p.mContinuity);
    // Order 3 forces degree 7 even over an explicit one. With code 3 an explicit degree of 4 is
    // used as given, and without one the degree is 5.
    const int degree = continuity.order == 3 ? 7 : p.mExplicitDegree ? p.mDegree : 5;
    const int option = p.mContinuityOption == 1 || p.mContinuityOption == 2 ? p.mContinuityOption : 0;
    nk_spline* fillet = nullptr;
    const int status =
        qb_msf_fillet_crv(mCurveA.get(), mCurveB.get(), p.mUsePlane == 1 ? p.mPlaneNormal.data() : nullptr, p.mStartA,
                          p.mStartB, sizeCodeOf(p), continuity.order, continuity.shapeCode, continuity.circular, option,
                          degree, parameterCodeOf(continuity.circular ? kTangentOffset : p.mParameterType),
                          p.mTangentOffset, p.mAlternateSize, p.mCenterRadius, p.mFormFactor, p.mEndShapeA,
                          p.mEndShapeB, &fillet, mTrimRangeA, mTrimRangeB, &mContactA, &mContactB);
    // Takes ownership whatever the status, so the result of an earlier run is gone even after a
    // failure.
    mResult.reset(fillet);
    // Continuity 0 is made as a circular fillet and then flattened to its chord, keeping the trims
    // and contacts. The chord is built before reset() frees the fillet it is read from.
    if (status == QB_CURVE_BUILT && p.mContinuity == 0) mResult.reset(chordOf(fillet, degree));
    return status;
}

}  // namespace skVek
