/*
 * Selects edge loops and inserts a cut beside selected edges. setSelection must come first: it
 * creates the function object and remembers its surface, which performInsertion edits and the edge
 * queries read. The function object outlives the insertion, so the new edges can be asked for
 * afterwards.
 */
#include "morphel/FnInsertEdge.h"

#include "morphel/Runner.h"

namespace morphel {

Outcome selectLoop(std::vector<ChainIndexRef>& refs) {
    // Results collect in a separate list because the query is still reading `refs`, one run per
    // surface.
    std::vector<ChainIndexRef> loops;
    const Outcome outcome =
        queryRefs(refs, {TopoType::Grip, TopoType::Edge, TopoType::Face}, [&](const SurfaceLock& lock, ChainRun run) {
            morphels_CFnSelect_selectLoop(lock.surface, TypelessContainerRef::fromChainRunIndexPairs(run),
                                          TypelessContainerRef::fromChainIndexRefVector(loops));
            return Outcome::kSuccess;
        });
    if (outcome.isSuccess()) refs = std::move(loops);
    return outcome;
}

Outcome FnInsertEdge::setSelection(RefArray edges) {
    surface_ = {};
    function_.reset();
    return queryRefs(edges, {TopoType::Edge, TopoType::Face}, [&](const SurfaceLock& lock, ChainRun run) {
        // The function object was reset above, so finding one here means that an earlier run, on
        // another surface, has already made it.
        if (function_) throw Outcome(Outcome::kMismatchedRefs);
        surface_ = lock.chain;
        function_.reset(morphels_createFnInsertEdge(lock.surface));
        return morphels_FnInsertEdge_setSelection(function_.get(), TypelessContainerRef::fromChainRunIndexPairs(run));
    });
}

Outcome FnInsertEdge::performInsertion(bool rangeCheck, bool bothSides, bool relative, double offset,
                                       RefTracker scope) {
    if (!function_) return refuse(scope, Outcome::kNoFunctionObject);
    // The limits themselves are refused: 0.99 passes and 1 does not. Without rangeCheck these
    // bounds are not applied.
    if (rangeCheck && (offset <= -1 || offset >= 1)) return refuse(scope, Outcome::kInvalidArgument);
    return runOnSurface(surface_, scope, [&](SurfaceEdit& edit) {
        morphels_FnInsertEdge_setBothSides(function_.get(), bothSides);
        return morphels_FnInsertEdge_performInsertion(function_.get(), edit.topologyOp(), rangeCheck, relative, offset);
    });
}

std::vector<std::uint32_t> FnInsertEdge::list(void (*query)(const morphels_FnInsertEdge*, morphels_Container)) const {
    std::vector<std::uint32_t> edges;
    if (function_) query(function_.get(), TypelessContainerRef::fromVectorU32(edges));
    return edges;
}

}  // namespace morphel
