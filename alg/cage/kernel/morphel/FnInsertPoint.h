#pragma once

/// The runners that work on positions. A scope may track the very list that its runner is given.

#include "morphel/RefTracker.h"

namespace morphel {

struct FnInsert {
    /// Puts a vertex at each position; `kWrongType` unless all lie on edges.
    static Outcome insertVertsSym(std::span<const SurfPos> positions, RefTracker scope, bool matchCreases,
                                  bool increaseIndices);
};

struct FnInsertPoint {
    /// Cuts from each position, a vertex or a point of an edge, to the next, as `projection` shows the segment between
    /// them. That is 16 doubles that multiply a row vector.
    static Outcome cutSurface(std::span<const SurfPos> positions, const double* projection, RefTracker scope);
};

}  // namespace morphel
