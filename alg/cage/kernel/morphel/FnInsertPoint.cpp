/*
 * Inserts vertices at surface positions, and cuts a surface along a path of positions. Both
 * runners go through runOnPositions, which splits the list by chain, validates the positions of a
 * chain and then runs the step on a writable edit of it. The positions describe the surface before
 * the edit, so getVert carries edge positions forward as the cut adds vertices.
 */
#include "morphel/FnInsertPoint.h"

#include <morphels/insert.h>

#include <algorithm>

#include "morphel/Runner.h"

namespace morphel {
namespace {

using Records = std::vector<SurfPosRecord>;

/// What `runOnRefs` is to references.
Outcome runOnPositions(std::span<const SurfPos> positions, std::initializer_list<TopoType> allowed, RefTracker& scope,
                       const std::function<std::uint8_t(SurfaceEdit&, Records&)>& step) {
    return runInScope(scope, [&] {
        scope.checkTrackedRefsForSurfPositions(positions);
        // An empty list never enters the loop, so this is also its answer.
        Outcome result(Outcome::kNothingDone);
        const SortedRefView<SurfPos> view(positions);
        for (auto run = view.begin(); run != view.end(); view.nextLiveChainRun(run)) {
            SurfaceEdit edit(run.chain(), &scope);
            edit.requireLocked();
            Records records;
            for (auto it = run, end = view.chainRunEnd(run); it != end; ++it) {
                // Existence is tested before type, and both before runEdit, so one bad position
                // stops the step for this chain before it starts.
                const TopoIndex element = it->position.element();
                if (!edit.exists(element)) throw Outcome(Outcome::kMissingElement);
                if (!std::count(allowed.begin(), allowed.end(), element.type)) throw Outcome(Outcome::kWrongType);
                records.push_back(it->position);
            }
            // Each chain gets its own edit and records; for positions on two chains the step runs
            // twice and the outcomes are merged.
            result.merge(runEdit(edit, [&](SurfaceEdit& writable) { return step(writable, records); }));
        }
        return result;
    });
}

/// Finds or makes the vertex at a position that was taken before the edit.
std::uint8_t getVert(const SurfaceEdit& edit, SurfPosRecord position, std::uint32_t& vert) {
    if (position.isEdge()) {
        // An earlier position may have split the same edge.
        Records pool{position};
        morphels_SurfPosPool_update(edit.chain.get(), edit.lockedChain.get(), TypelessContainerRef::lend(pool), true);
        position = pool.front();
    }
    // The id is read after the update, which may have changed the element. If the position now
    // names a vertex, that vertex is used and nothing is split.
    vert = position.id;
    if (position.isVert()) return Outcome::kSuccess;
    return morphels_FnInsertPoint_getVertOnEdge(edit.topologyOp(), position.id, position.s, &vert);
}

}  // namespace

Outcome FnInsert::insertVertsSym(std::span<const SurfPos> positions, RefTracker scope, bool matchCreases,
                                 bool increaseIndices) {
    return runOnPositions(positions, {TopoType::Edge}, scope, [&](SurfaceEdit& edit, Records& records) {
        // The function object belongs to this one step and is destroyed when the step returns, so
        // both options are set on it before the insertion.
        const UniqueHandle<morphels_FnInsert, morphels_destroyFnInsert> function(
            morphels_createFnInsert(edit.surface, edit.topologyOp()));
        morphels_FnInsert_setMatchCreases(function.get(), matchCreases);
        morphels_FnInsert_setIncreaseIndices(function.get(), increaseIndices);
        return morphels_FnInsert_insertVertsSym(function.get(), edit.topologyOp(), TypelessContainerRef::lend(records));
    });
}

Outcome FnInsertPoint::cutSurface(std::span<const SurfPos> positions, const double* projection, RefTracker scope) {
    return runOnPositions(positions, {TopoType::Vert, TopoType::Edge}, scope, [&](SurfaceEdit& edit, Records& records) {
        std::vector<std::uint32_t> verts;
        for (const SurfPosRecord& record : records) {
            // The reference from emplace_back is filled in before the next one is added, because
            // growth of the vector would invalidate it. `verts` keeps the order of the records.
            const std::uint8_t code = getVert(edit, record, verts.emplace_back());
            // A vertex that cannot be made ends the step with the kernel's own code, before the
            // cut.
            if (!morphels_Outcome_isSuccess(code)) return code;
        }
        return morphels_FnInsertPoint_cutSurface(edit.topologyOp(), projection,
                                                 TypelessContainerRef::fromVectorU32(verts));
    });
}

}  // namespace morphel
