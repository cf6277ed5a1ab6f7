#pragma once

#include <morphels/weld.h>

#include "morphel/RefTracker.h"

namespace morphel {

/// The runners that join and part vertices; Runner.h has their protocol. `flag` and `variant` go to the kernel.
struct FnWeld {
    /// `kMismatchedRefs` for vertices of two surfaces.
    static Outcome hWeldVertsSym(const ChainIndexRef& a, const ChainIndexRef& b, RefTracker scope, std::uint8_t flag,
                                 std::uint8_t variant);
    /// Both give `kNothingDone` for an empty list.
    static Outcome hWeldCoincidentVerts(RefArray verts, double tolerance, RefTracker scope, std::uint8_t flag);
    static Outcome hWeldCoincidentVertsOfSurfaces(const std::vector<Surface>& surfaces, double tolerance,
                                                  RefTracker scope, std::uint8_t flag);
    static Outcome unweldSym(RefArray edges, RefTracker scope);
};

}  // namespace morphel
