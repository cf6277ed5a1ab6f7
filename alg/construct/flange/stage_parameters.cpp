// How the parameters of a fillet flange become those of its stages.

#include <quillory/FilletFlange.h>

#include "flange/engine_inputs.h"

namespace skVek {

bool FilletFlange::hasShift() const {
    // A method alone is not enough: kTouchCurve with a value of 0 and no function counts as no
    // shift.
    return mParameters.mShiftMethod != kNoShift && (mShiftValue != 0 || mShiftFunction);
}

void FilletFlange::setParameters(RailWallParameters& wall) const {
    const FilletFlangeParameters& p = mParameters;
    wall.mWallType = p.mWallType;
    wall.mWallAngle = p.mWallAngle;
    wall.mWallAngleFunction = p.mWallAngleFunction;
    wall.mWallFlip = p.mWallFlip;
    wall.mWallHeight = p.mWallHeight;
    wall.mPullVector = p.mPullVector;
    wall.mMinimumBoundaryGap = p.mMinimumBoundaryGap;
    wall.mTolG0 = p.mTolG0;
    wall.mTolG1 = p.mTolG1;

    // With this mode paceOf() gives no pace, although mOption10 is above 1.
    wall.mFitMode = 1;
    wall.mOption1 = 0;
    wall.mOption2 = false;
    wall.mOption4 = 1;
    wall.mOption5 = 0;
    wall.mOption6 = 3;
    wall.mOption7 = 3;
    wall.mOption8 = 10;
    wall.mOption9 = 100;
    wall.mOption10 = 5;
    wall.mOption11 = 1;
    wall.mOption12 = false;
}

void FilletFlange::setParameters(PrimaryFilletParameters& fillet) const {
    const FilletFlangeParameters& p = mParameters;
    // This fillet has a single continuity, so it stands for both sides of the rule.
    const flange::FormFactorRule rule = flange::formFactorRule(p, p.mFilletContinuity, p.mFilletContinuity);
    // The rule may replace the radius: under k2014 with kCenterRadius and a continuity other than
    // kG1Circular, a centre radius of 6 and a form factor of 0.5 give 12. The radius function is
    // passed on as it is.
    fillet.mFilletRadius = rule.radius;
    fillet.mFilletRadiusFunction = p.mFilletRadiusFunction;
    fillet.mFilletFlip = p.mFilletFlip;
    fillet.mFilletVDegree = p.mFilletVDegree;
    fillet.mTolG0 = p.mTolG0;
    fillet.mTolG1 = p.mTolG1;
    fillet.mReversed = mRailFlow == kReversed;
    // Only kG2Curvature gives class 2; kG3Flow falls into class 1 with the rest.
    fillet.mContinuityClass = p.mFilletContinuity == kG2Curvature ? 2 : 1;
    fillet.mOption5 = 1;
    fillet.mFormFactorMode = rule.formFactorMode;
    if (rule.formFactorMode != 2) return;
    fillet.mParameterMode = rule.parameterMode;
    fillet.mFilletFormFactor = rule.formFactor;
}

void FilletFlange::setParameters(HemFlangeParameters& hem) const {
    const FilletFlangeParameters& p = mParameters;
    hem.mOption1 = hem.mOption2 = 1;
    // The same test as for the primary fillet, so that the functions of both stages run the same
    // way along the rail.
    hem.mReversed = mRailFlow == kReversed;
    hem.mContinuityA = hem.mContinuityB = p.mFilletContinuity;
    // Value and function are copied regardless, but updateData() passes them to the engine only if
    // this is set.
    hem.mHasShift = hasShift();
    hem.mShiftValue = mShiftValue;
    hem.mShiftFunction = mShiftFunction;

    // Radius, centre radius and form factor go over unresolved, unlike for the primary fillet,
    // because hemOf() applies formFactorRule() itself. Resolving them here would apply the rule
    // twice.
    hem.mFilletRadius = p.mFilletRadius;
    hem.mFilletCenterRadius = p.mFilletCenterRadius;
    hem.mFilletFormFactor = p.mFilletFormFactor;
    hem.mFilletRadiusFunction = p.mFilletRadiusFunction;
    hem.mParameterType = p.mParameterType;
    hem.mFormFactorVersion = p.mFormFactorVersion;
    hem.mFilletFlip = p.mFilletFlip;
    hem.mFilletUDegree = p.mFilletUDegree;
    hem.mFilletVDegree = p.mFilletVDegree;

    hem.mWantFlange = p.mWantFlange;
    hem.mFlangeType = p.mFlangeType;
    hem.mFlangeAngle = p.mFlangeAngle;
    hem.mFlangeAngleFunction = p.mFlangeAngleFunction;
    hem.mFlangePullVector = p.mFlangePullVector;
    hem.mFlangePullObject = p.mFlangePullObject;
    // Copied even when no flange is wanted; updateData() then leaves the length out of its
    // settings.
    hem.mFlangeLength = p.mFlangeLength;
    hem.mFlangeLengthFunction = p.mFlangeLengthFunction;
    hem.mFlangeUDegree = p.mFlangeUDegree;
    hem.mFlangeVDegree = p.mFlangeVDegree;

    hem.mSurfaceStructure = p.mSurfaceStructure;
    hem.mFilletMaximumSpans = p.mFilletMaximumSpans;
    hem.mSingleSpan = p.mSingleSpan;
    hem.mMinimumBoundaryGap = p.mMinimumBoundaryGap;
    hem.mWantClip = p.mWantClip;
    hem.mClipStart = p.mClipStart;
    hem.mClipEnd = p.mClipEnd;
    hem.mTolG0 = p.mTolG0;
    hem.mTolG1 = p.mTolG1;
}

}  // namespace skVek
