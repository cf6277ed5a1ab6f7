/*
 * Bevels edges of one surface, refusing bad arguments and foreign edges before the shared
 * reference runner starts the kernel edit.
 */
#include "morphel/FnBevel.h"

#include <morphels/bevel.h>

#include "morphel/Runner.h"

namespace morphel {

Outcome FnBevel::bevel(Surface& surface, RefArray edges, double width, int segments, bool relative, double ratio,
                       RefTracker scope) {
    // Tested before the edge list, so a bad width without edges gives `kInvalidArgument`. A width
    // of 1.5 is refused only when relative.
    if (width < 0 || (relative && width > 1) || segments < 1 || segments > kMaxSegments || ratio < 0 || ratio > 1)
        return refuse(scope, Outcome::kInvalidArgument);
    if (edges.empty()) return refuse(scope, Outcome::kNothingDone);
    if (!surface.exists()) return refuse(scope, Outcome::kSurfaceGone);
    // One foreign edge refuses the whole call, so the runner sees a single chain.
    for (const ChainIndexRef& edge : edges)
        if (edge.chain != surface) return refuse(scope, Outcome::kMismatchedRefs);

    scope.trackSurface(&surface);
    return runOnRefs(edges, {TopoType::Edge}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        return morphels_FnBevel_bevel(edit.topologyOp(), TypelessContainerRef::fromRefIndices(run), width, segments,
                                      relative, false, ratio, nullptr);
    });
}

}  // namespace morphel
