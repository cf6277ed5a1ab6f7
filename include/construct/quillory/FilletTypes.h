#pragma once

// The enumerations of the fillet and flange parameters.

#include <cstdint>

namespace skVek {

/// What a wall stands along before it is tilted: the base's normal or the pull vector.
enum WallType : std::int32_t { kNormal = 0, kDraft = 1 };

/// Which sizes shape a fillet. The form factor is the centre radius divided by the tangent offset, so any two of the
/// three give the third: the one named here and the form factor, or both radii.
enum ParameterType : std::int32_t { kTangentOffset = 0, kCenterRadius = 1, kBoth = 2 };

enum FormFactorVersion : std::int32_t { k2012 = 2012, k2014 = 2014 };

enum ContinuityType : std::int32_t {
    kG0Position = 0,
    kG1Tangent = 1,
    kG2Curvature = 2,
    kG3Flow = 3,
    kG1Circular = 10,
};

enum SurfaceStructure : std::int32_t { kSingle = 0, kMultiple = 1 };

enum EndTreatment : std::int32_t { kNone = 0, kExtend = 1 };

/// How far a hem slides along its floor: until it ends on the wall, until it is tangent to it, or whichever is first.
enum ShiftMethod : std::int32_t { kNoShift = 0, kTouchEither = 1, kTouchCurve = 2, kTangentOnly = 3 };

/// What a flange's angle is measured from: the floor, or the pull direction.
enum FlangeType : std::int32_t { kSweepAngle = 0, kPartingLine = 1 };

}  // namespace skVek
