#pragma once

#include <defn/ValueSpline.h>
#include <plinth/Point.h>
#include <quillory/FilletTypes.h>
#include <quillory/export.h>

namespace skVek {

/// Angles are in degrees, but for `mTolG1`. A function runs from the rail's start at 0 to its end at 1, and stands in
/// for its constant when it has a pair; that of the radius needs two.
///
/// A flange is handed out as cross sections, so that what describes surfaces has no effect: the U degrees, the flange's
/// V degree, the span limits, the surface structure, the boundary gap, the end treatments and the clipping.
class QUILLORY_EXPORT FilletFlangeParameters {
public:
    WallType mWallType = kNormal;
    /// The wall's tilt about the rail's tangent.
    double mWallAngle = 0.0;
    skModeling::ValueSpline mWallAngleFunction{1, false};
    /// The flange goes to the side that the base's normals face away from.
    bool mWallFlip = false;
    /// Has no effect: the wall is made as high as the fillet needs.
    double mWallHeight = 10.0;
    /// The direction of a draft wall.
    skLinear::Vector mPullVector = skLinear::Vector::z;
    /// The tangent offset: the radius of the ball that rolls between floor and wall.
    double mFilletRadius = 1.0;
    /// The radius of curvature in the middle of a section.
    double mFilletCenterRadius = 1.0;
    /// Of the tangent offset, whatever the parameter type.
    skModeling::ValueSpline mFilletRadiusFunction{1, false};
    ParameterType mParameterType = kTangentOffset;
    /// Under `k2012` only a G2 section has a form factor, and the parameter type is `kTangentOffset`.
    FormFactorVersion mFormFactorVersion = k2014;
    /// The flange continues the section's tangent, so that `kG0Position` is built as `kG1Tangent`.
    ContinuityType mFilletContinuity = kG1Tangent;
    double mFilletFormFactor = 0.5;
    /// The fillet lies to the rail's left, seen from the side of the base's normals, instead of to its right.
    bool mFilletFlip = false;
    std::int32_t mFilletUDegree = 5;
    /// The degree of the sections, which is raised to what their continuity needs.
    std::int32_t mFilletVDegree = 5;
    std::int32_t mFilletMaximumSpans = 100;
    SurfaceStructure mSurfaceStructure = kMultiple;
    /// A circular section keeps to one span even where that misses `mTolG0`.
    bool mSingleSpan = false;
    double mMinimumBoundaryGap = 0.001;
    EndTreatment mStartTreatment = kNone;
    EndTreatment mEndTreatment = kNone;
    ShiftMethod mShiftMethod = kNoShift;
    /// Without it the flange has no length.
    bool mWantFlange = true;
    FlangeType mFlangeType = kSweepAngle;
    /// How far a section turns from the floor, up to 270; or the angle of its last normal with the pull direction.
    double mFlangeAngle = 90.0;
    skModeling::ValueSpline mFlangeAngleFunction{1, false};
    /// Taken on the flange's side of the floor.
    skLinear::Vector mFlangePullVector = skLinear::Vector::z;
    /// Stands in for the vector: a spline or curve with its chord, a surface or face with the normal at its middle.
    skNK::NKSharedHandle<nk_ob> mFlangePullObject;
    double mFlangeLength = 10.0;
    skModeling::ValueSpline mFlangeLengthFunction{1, false};
    std::int32_t mFlangeUDegree = 5;
    std::int32_t mFlangeVDegree = 1;
    std::int32_t mFlangeMaximumSpans = 100;
    bool mWantClip = false;
    double mClipStart = 0.0;
    double mClipEnd = 1.0;
    double mTolG0 = 0.01;
    double mTolG1 = 0.001745;
    double mSpareTolerance = 0.1;  ///< Has no effect.
};

}  // namespace skVek
