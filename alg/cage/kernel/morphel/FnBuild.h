#pragma once

/// The runners that make faces; Runner.h has their protocol.

#include <morphels/primitives.h>

#include "morphel/RefTracker.h"

namespace morphel {

struct FnBuild {
    /// Each makes `surface` a new chain of `group` that holds the shape, or null on failure. They use no scope.
    static Outcome buildBoxSym(Surface& surface, const ChainGroup& group, const morphels_BoxRecord& box);
    static Outcome buildPlaneSym(Surface& surface, const ChainGroup& group, const morphels_PlaneRecord& plane);
    static Outcome buildCylinderSym(Surface& surface, const ChainGroup& group, const morphels_RevolvedRecord& cylinder);
    static Outcome buildTorusSym(Surface& surface, const ChainGroup& group, const morphels_RevolvedRecord& torus);

    /// `kInvalidArgument` unless all are border edges; `kNothingDone` for none.
    static Outcome fillHole(RefArray edges, bool fan, RefTracker scope);
};

struct FnThicken {
    static Outcome thickenSurface(Surface& surface, double distance, bool creaseRim, RefTracker scope);
};

/// Builds a face through the points in a new chain of `group`, and appends it to the last of `surfaces`, welding its
/// corners within `tolerance`. `result` becomes the combined chain, or null on failure.
Outcome appendBuiltFace(const std::vector<HPoint>& points, const ChainGroup& group, Surface& result,
                        const std::vector<Surface>& surfaces, double tolerance, RefTracker scope, VersionTag version);

}  // namespace morphel
