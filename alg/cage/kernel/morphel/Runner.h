#pragma once

/// The one protocol of every kernel edit. A runner names its kernel calls and leaves the rest to these:
///
///     Outcome FnGrip::flatten(RefArray verts, RefTracker scope) {
///         return runOnRefs(verts, {TopoType::Vert}, scope, [](SurfaceEdit& edit, ChainRun run) {
///             return morphels_FnGrip_flatten(edit.topologyOp(), TypelessContainerRef::fromRefVertIndices(run));
///         });
///     }
///
/// Each ends the scope before it returns. An `Outcome` thrown inside becomes the result, and nothing is remapped.

#include <functional>

#include "morphel/RefTracker.h"

namespace morphel {

struct RunOptions {
    /// For `morphels_ChainLock_getOp`: 1 when only points move.
    std::uint8_t lockOption = 0;
    bool prepareForDocument = true;
};

/// Makes the kernel calls on the write-locked instance and returns their code.
using EditStep = std::function<std::uint8_t(SurfaceEdit& edit)>;
using RunStep = std::function<std::uint8_t(SurfaceEdit& edit, ChainRun run)>;

/// Tracks the caller's variable `surface`, which afterwards names the edited instance, and edits it with `step`.
Outcome runOnSurface(Surface& surface, RefTracker& scope, const EditStep& step, RunOptions options = {});

/// Edits each chain that `refs` lie on, after checking that its references exist and are of the `allowed` types, and
/// merges the outcomes. The caller's surface variable follows only if the scope tracks it. An empty list names no
/// chain, so with a tracked surface it gives `kTrackedRefElsewhere`.
Outcome runOnRefs(RefArray refs, std::initializer_list<TopoType> allowed, RefTracker& scope, const RunStep& step,
                  RunOptions options = {});

/// Ends the scope without an edit.
Outcome refuse(RefTracker& scope, std::uint8_t code);

/// The pieces, for runners of another shape. This one runs `body` and ends the scope.
Outcome runInScope(RefTracker& scope, const std::function<Outcome()>& body);
/// Makes a read-locked edit, which must have a scope, writable, runs `step`, records the link and finalises.
Outcome runEdit(SurfaceEdit& edit, const EditStep& step, RunOptions options = {});

/// Checks each chain's references as `runOnRefs` does and runs `query` under a read lock.
Outcome queryRefs(RefArray refs, std::initializer_list<TopoType> allowed,
                  const std::function<std::uint8_t(const SurfaceLock& lock, ChainRun run)>& query);

}  // namespace morphel
