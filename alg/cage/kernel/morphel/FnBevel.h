#pragma once

#include "morphel/RefTracker.h"

namespace morphel {

struct FnBevel {
    static constexpr int kMaxSegments = 32;

    /// A runner, for edges of `surface` (`kMismatchedRefs` otherwise). `kInvalidArgument` for a negative width, a
    /// relative one above 1, too few or too many segments, or a ratio outside 0 to 1; `kNothingDone` without edges.
    static Outcome bevel(Surface& surface, RefArray edges, double width, int segments, bool relative, double ratio,
                         RefTracker scope);
};

}  // namespace morphel
