#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Point.h>
#include <quillory/FilletTypes.h>
#include <quillory/export.h>

namespace skVek {

/// The shape that a `CurveFillet` is to have: its size, how that size is measured, and its continuity.
class QUILLORY_EXPORT CurveFilletParameters {
public:
    CurveFilletParameters();
    CurveFilletParameters(const CurveFilletParameters&);
    ~CurveFilletParameters();
    CurveFilletParameters& operator=(CurveFilletParameters other);
    void swap(CurveFilletParameters& other);

    /// Compares only the members that the chosen size and continuity use. It takes `mParameterType` from this
    /// record without comparing it, and compares the end shapes for continuity 5 alone.
    bool operator==(const CurveFilletParameters& other) const;
    bool operator!=(const CurveFilletParameters& other) const { return !(*this == other); }

    /// 1: the size follows `mParameterType`. Otherwise it is `mAlternateSize`, with `mFormFactor`.
    std::int32_t mSizeType = 1;
    /// 1: the alternate size is the fillet's chord. Otherwise it is the distance of its middle from the corner.
    std::int32_t mAlternateSizeMode = 1;
    double mAlternateSize = 10;
    /// 0 the chord, 2 G1, 3 G2, 4 G3, 5 and 6 G2 and G3 with end shapes; 1 and any other value an arc.
    std::int32_t mContinuity = 1;
    std::int32_t mContinuityOption = 0;             ///< Has no effect on the curve.
    FormFactorVersion mFormFactorVersion = k2014;   ///< Has no effect on the curve.
    ParameterType mParameterType = kTangentOffset;  ///< A chord or an arc always takes the tangent offset.
    /// The radius of the circle that touches both curves at the fillet's ends.
    double mTangentOffset = 10;
    /// The radius of curvature in the fillet's middle.
    double mCenterRadius = 10;
    /// The centre radius over the tangent offset. Below about 0.3 the fillet swings outwards before it turns.
    double mFormFactor = 1;
    /// At each end, the length of the control polygon's inner legs over that of its outer one.
    double mEndShapeA = 1;
    double mEndShapeB = 1;
    /// 1: the circle touches the curves as seen along `mPlaneNormal`.
    std::int32_t mUsePlane = 0;
    skLinear::Vector mPlaneNormal = skLinear::Normal::z;
    /// Without it the degree is 5; for G3 it is always 7. A degree too low for the continuity is raised.
    bool mExplicitDegree = false;
    std::int32_t mDegree = 5;
    /// Parameters of the curves on the sides of the corner that are to be kept.
    double mStartA = 0.5;
    double mStartB = 0.5;
    double mDistanceTolerance = 0.001;  ///< Has no effect on the curve.
    double mAngleTolerance = 0.1;       ///< Has no effect on the curve.
};

/// Rounds the corner between two curves, which it shares and leaves as they are. One that stops short of the corner
/// is extended, by at most eight times its range. The fillet turns by at most half a turn. Between curves that share
/// no plane, an "arc" is tangent to both and only nearly round.
class QUILLORY_EXPORT CurveFillet {
public:
    CurveFillet();
    CurveFillet(skNK::NKSharedHandle<nk_spline> a, skNK::NKSharedHandle<nk_spline> b,
                const CurveFilletParameters& parameters);

    /// Returns 0 on success, 1 for a missing curve or a senseless value, and 2 when no such fillet fits.
    int doFillet();
    /// The fillet from A to B; empty unless the last run succeeded.
    skNK::NKSharedHandle<nk_spline> getResults() const { return mResult; }
    /// The two parameters between which each curve is kept. One lies outside the domain of an extended curve.
    double* ATrimRange() { return mTrimRangeA; }
    double* BTrimRange() { return mTrimRangeB; }

private:
    CurveFilletParameters mParameters;
    skNK::NKSharedHandle<nk_spline> mCurveA, mCurveB, mResult;
    double mTrimRangeA[2] = {};
    double mContactA = 0;
    double mTrimRangeB[2] = {};
    double mContactB = 0;
};

}  // namespace skVek
