#pragma once

#include <defn/ValueSpline.h>
#include <plinth/Range.h>
#include <quillory/CrossSectionGeometry.h>
#include <quillory/FilletEngineState.h>
#include <quillory/FilletTypes.h>

namespace skVek {

/// Members that `FilletFlangeParameters` has too mean what they do there. The ball is always the primary fillet's, so
/// that the radii here only set the form factor. The options and the second shift have no effect.
class QUILLORY_EXPORT HemFlangeParameters {
public:
    std::int32_t mOption1 = 1;
    std::int32_t mOption2 = 1;
    double mFilletRadius = 1.0;
    double mFilletCenterRadius = 1.0;
    double mFilletFormFactor = 0.5;
    skModeling::ValueSpline mFilletRadiusFunction{1, false};
    /// The functions of angle and length run against the centre rail.
    bool mReversed = false;
    std::int32_t mParameterType = kTangentOffset;
    std::int32_t mFormFactorVersion = k2014;
    bool mFilletFlip = false;
    std::int32_t mFilletUDegree = 5;
    std::int32_t mFilletVDegree = 5;
    bool mWantFlange = true;
    std::int32_t mFlangeType = kSweepAngle;
    double mFlangeAngle = 90.0;
    skModeling::ValueSpline mFlangeAngleFunction{1, false};
    skLinear::Vector mFlangePullVector = skLinear::Vector::z;
    skNK::NKSharedHandle<nk_ob> mFlangePullObject;
    double mFlangeLength = 10.0;
    skModeling::ValueSpline mFlangeLengthFunction{1, false};
    std::int32_t mFlangeUDegree = 5;
    std::int32_t mFlangeVDegree = 1;
    /// The sections slide along the floor towards the wall: by the function, over [0, 1] for the range of the cross
    /// sections, or else by the value.
    bool mHasShift = false;
    double mShiftValue = 0.0;
    skNK::NKSharedHandle<nk_spline> mShiftFunction;
    double mSecondShiftValue = 0.0;
    skNK::NKSharedHandle<nk_spline> mSecondShiftFunction;
    /// Each a `ContinuityType`. Both ends get the higher of the two.
    std::int32_t mContinuityA = kG1Tangent;
    std::int32_t mContinuityB = kG1Tangent;
    std::int32_t mSurfaceStructure = kMultiple;
    std::int32_t mFilletMaximumSpans = 100;
    bool mSingleSpan = false;
    double mMinimumBoundaryGap = 0.001;
    bool mWantClip = false;
    double mClipStart = 0.0;
    double mClipEnd = 1.0;
    double mTolG0 = 0.01;
    double mTolG1 = 0.001745;
    double mSpareTolerance = 0.1;
};

/// Cross sections that follow a primary fillet's ball from the floor through the flange angle, and the straight flange
/// that continues them. Load the base, then call `init` and `updateData`.
class QUILLORY_EXPORT HemFlange {
public:
    enum Status : std::int32_t {
        kSuccess = 1,
        kNoFillet = -2,
        kNoSections = -3,      ///< The angle or the form factor cannot be reached.
        kNotInitialised = -8,  ///< Or initialised without a base or with a form factor that is not positive.
        kFailure = -9,
        kAborted = -10,
        kNoPartingLine = -11,
    };
    using Objects = std::vector<skNK::NKSharedHandle<nk_ob>>;

    HemFlangeParameters& parameters() { return mParameters; }
    const HemFlangeParameters& parameters() const { return mParameters; }
    void parameters(const HemFlangeParameters& parameters) { mParameters = parameters; }

    /// The primary fillet's floor.
    void loadBaseObjects(Objects objects, std::vector<int> flags);

    void init();
    /// Takes a share in the centre rail of `filletHeader`, which may then go. A failed update clears the flange.
    Status updateData(qb_msf_header* filletHeader);
    /// Drops what `updateData` made, and the cross sections.
    void clear();

    /// The section at `u`, and its geometry unless that is null. Null outside the range. The engine header owns the
    /// section until the next `init`, `updateData` or `clear`. `section` is not read.
    qb_msf_xsect* createCrossSection(double u, qb_msf_xsect* section, CrossSectionGeometry* geometry);
    /// [0, 1] before an update.
    skLinear::Range1d crossSectionRange() const;
    /// Empty for null.
    skNK::NKSharedHandle<nk_spline> crossSectionSpline(qb_msf_xsect* section) const;
    /// 0 before an update, and when no flange is wanted.
    double flangeLength(double u) const;

private:
    HemFlangeParameters mParameters;
    Objects mBaseObjects;
    std::vector<int> mBaseFlags;
    FilletEngineState mHeader;
};

}  // namespace skVek
