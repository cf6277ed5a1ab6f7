#pragma once

/// Each function replaces the edited surface's content by a shape of quads, wound outward, and registers the
/// reflections that its record asks for, in the order X, Y, Z, radial. A mirror's normal is its positive axis.
/// A shape that cannot have those symmetries is refused.

#include <morphels/types.h>

struct morphels_BoxRecord {
    /// Gives the directions of the sides. Its origin is not read.
    morphels_Plane frame;
    /// Opposite corners, in either order.
    morphels_Point lower, upper;
    std::int32_t divisions[3];
    bool mirrors[3];
};

struct morphels_PlaneRecord {
    morphels_Plane frame;
    /// Opposite corners (u, v, weight) in the frame, in either order. The faces look along its normal.
    double lower[3], upper[3];
    std::int32_t divisions[2];
    bool mirrors[2];
};

/// A cylinder or a torus round the frame's normal.
struct morphels_RevolvedRecord {
    /// Its origin is not read.
    morphels_Plane frame;
    morphels_Point centre;
    /// Radius and height, or major and minor radius.
    double sizes[2];
    /// Round the axis, and along the profile.
    std::int32_t divisions[2];
    bool mirrors[3];
    bool radial;
    std::int32_t radialOrder;
    bool reserved = false;
};

MORPHELS_EXPORT morphels_Code morphels_FnBuild_buildBoxSym(morphels_Op* op, const morphels_BoxRecord* box);
MORPHELS_EXPORT morphels_Code morphels_FnBuild_buildPlaneSym(morphels_Op* op, const morphels_PlaneRecord* plane);
/// An open tube.
MORPHELS_EXPORT morphels_Code morphels_FnBuild_buildCylinderSym(morphels_Op* op,
                                                                const morphels_RevolvedRecord* cylinder);
/// Needs three or more divisions each way.
MORPHELS_EXPORT morphels_Code morphels_FnBuild_buildTorusSym(morphels_Op* op, const morphels_RevolvedRecord* torus);
