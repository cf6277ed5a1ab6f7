/*
 * Runs the basic kernel edits as steps that receive a writable surface. Edits of references go
 * through `runOnRefs`, which hands the step a run of one chain, and edits of a whole surface go
 * through `runOnSurface`. Combining and splitting open a `SurfaceEdit` themselves inside
 * `runInScope`. A method that returns before it reaches a runner has to end the scope itself.
 */
#include "morphel/Edits.h"

#include <cmath>

#include "morphel/Runner.h"

namespace morphel {
namespace {

constexpr RunOptions kMovesPointsOnly{.lockOption = 1};

// The kernel has separate crease functions for edges and vertices, so each run is split into two
// index lists. An empty list skips its kernel call and counts as `morphels_kNothingDone`.
Outcome setCreases(RefArray refs, RefTracker& scope, bool crease) {
    return runOnRefs(refs, {TopoType::Edge, TopoType::Vert}, scope, [&](SurfaceEdit& edit, ChainRun run) {
        const auto step = [&](auto function, const TypelessContainerRef& set) {
            return Outcome(set.size() == 0 ? morphels_kNothingDone : function(edit.topologyOp(), set, crease));
        };
        const Outcome edges = step(morphels_FnCrease_creaseSym_EdgeSet, TypelessContainerRef::fromRefIndices(run));
        // The vertices are handled whatever outcome the edges gave; the two outcomes are merged
        // only afterwards.
        const Outcome verts = step(morphels_FnCrease_creaseSym_VertSet, TypelessContainerRef::fromRefVertIndices(run));
        return combineOutcomes(edges, verts).code;
    });
}

/// For a kernel function that cannot fail.
EditStep always(void (*function)(morphels_Op*)) {
    // The function pointer is captured by value, since the step is used after this call has
    // returned.
    return [function](SurfaceEdit& edit) {
        function(edit.topologyOp());
        return Outcome::kSuccess;
    };
}

bool isIdentity(const double matrix[4][4]) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double entry = matrix[row][column];
            // The tolerances are absolute: a translation of 1e-12 exceeds 1e-15 and still counts
            // as a move. A NaN fails both comparisons, so such a matrix is not an identity.
            const bool passes =
                row == column ? entry >= 0.999999999999999 && entry <= 1.000000000000001 : std::abs(entry) <= 1e-15;
            if (!passes) return false;
        }
    }
    return true;
}

Outcome appendSurface(SurfaceEdit& edit, const Surface& source, std::uint8_t appendFlag) {
    // Held to the end of the function, because the append reads the source through the raw
    // pointer.
    const SurfaceLock lock(source);
    lock.requireLocked();
    std::uint32_t appendIndex = 0;
    Outcome step(morphels_FnCombine_append(edit.topologyOp(), lock.surface, appendFlag, &appendIndex));
    // The append is recorded whatever its outcome, but the index is passed on only after a
    // success, as it is otherwise still the initial 0.
    edit.tracker->recordAppend(step, edit, source, edit.lockedChain);
    if (step.isSuccess()) edit.tracker->setLastAppendIndex(appendIndex);
    // The outcome names the source, so a caller that merges several can tell which surface it
    // concerns.
    step.surface = source;
    return step;
}

}  // namespace

Outcome combineSurfaces(const std::vector<Surface>& surfaces, RefTracker scope, std::uint8_t appendFlag) {
    return runInScope(scope, [&] {
        Outcome result(Outcome::kNothingDone);
        if (surfaces.empty()) return result;
        const Surface& first = surfaces.front();
        if (surfaces.size() == 1) {
            // A single surface is not edited; it is linked to itself, so the scope still has a
            // link for it.
            scope.addAppendLink(first, first);
            return Outcome(Outcome::kUnchanged);
        }
        scope.checkTrackedRefs(surfaces);
        SurfaceEdit edit(first, &scope);
        const Surface current = edit.refresh();
        for (std::size_t i = 1; i < surfaces.size(); ++i) {
            // The first surface is the target and cannot also be a source. The test comes in list
            // order: for {A, B, A}, B has been appended when this throws, and `finishAppend` is
            // not reached.
            if (surfaces[i] == first) throw Outcome(Outcome::kInvalidArgument);
            result.merge(appendSurface(edit, surfaces[i], appendFlag));
        }
        edit.finishAppend(result, scope, current, true);
        return result;
    });
}

Outcome FnCrease::creaseSym(RefArray refs, RefTracker scope) { return setCreases(refs, scope, true); }
Outcome FnCrease::uncreaseSym(RefArray refs, RefTracker scope) { return setCreases(refs, scope, false); }

Outcome FnDelete::deleteTopology(RefArray refs, RefTracker scope) {
    const auto step = [](SurfaceEdit& edit, ChainRun run) {
        // The pairs carry their types, so one kernel call deletes a mix of faces, edges, vertices
        // and grips.
        return morphels_FnDelete_deleteTopology(edit.topologyOp(), true,
                                                TypelessContainerRef::fromChainRunIndexPairs(run));
    };
    return runOnRefs(refs, {TopoType::Face, TopoType::Edge, TopoType::Vert, TopoType::Grip}, scope, step);
}

Outcome FnGrip::transform(Surface& surface, const double matrix[4][4], RefTracker scope, bool projective) {
    // The identity opens no edit. No runner is involved, so the link and the end of the scope are
    // made here.
    if (isIdentity(matrix)) {
        scope.addAppendLink(surface, surface);
        scope.end();
        return Outcome(Outcome::kUnchanged);
    }
    const auto step = [&](SurfaceEdit& edit) {
        (projective ? morphels_FnGrip_transform2 : morphels_FnGrip_transform)(edit.topologyOp(), matrix);
        // The symmetry gets the same matrix as the grips; without this step it would stay behind
        // and no longer fit them.
        morphels_FnSymmetry_transform(edit.topologyOp(), matrix);
        return Outcome::kSuccess;
    };
    return runOnSurface(surface, scope, step, kMovesPointsOnly);
}

Outcome FnGrip::moveGripSym(RefArray grips, const std::vector<HPoint>& points, RefTracker scope) {
    // Tested before any point is indexed. No grips with some points is a mismatch; only two empty
    // lists give `kNothingDone`.
    if (grips.size() != points.size() || grips.empty()) {
        scope.end();
        return Outcome(grips.size() != points.size() ? Outcome::kMismatchedRefs : Outcome::kNothingDone);
    }
    const auto step = [&](SurfaceEdit& edit, ChainRun run) {
        // The run has its own order, so `recordIndex` finds the grip's place in the caller's list.
        // With grips {9, 4} and points {P, Q}, a run that visits 4 first reads record 1 and moves
        // it to Q.
        for (const ChainRun end = SortedRefView<>::chainRunEnd(run); run != end; ++run)
            morphels_FnGrip_moveGripSym(edit.topologyOp(), run->element.index, &points[run.recordIndex()]);
        return Outcome::kSuccess;
    };
    return runOnRefs(grips, {TopoType::Grip}, scope, step, kMovesPointsOnly);
}

Outcome FnRemap::compressIndices(Surface& surface, RefTracker scope) {
    return runOnSurface(surface, scope, always(morphels_FnRemap_compressIndices), {.prepareForDocument = false});
}

Outcome FnRepair::makeSubd(Surface& surface, RefTracker scope) {
    return runOnSurface(surface, scope, [](SurfaceEdit& edit) {
        morphels_FnRepair_makeSubd(edit.topologyOp());
        // The outcome comes from testing the edited surface, not from the conversion call.
        return morphels_FnGuarantee_isCatmullClark(edit.surface) ? Outcome::kSuccess : Outcome::kFailure;
    });
}

Outcome FnRepair::invertWinding(Surface& surface, RefTracker scope) {
    return runOnSurface(surface, scope, always(morphels_FnRepair_invertWinding));
}

Outcome FnVersion::updateBehaviorVersion(Surface& surface, RefTracker scope) {
    return runOnSurface(surface, scope,
                        [](SurfaceEdit& edit) { return morphels_FnVersion_updateBehaviorVersion(edit.topologyOp()); });
}

// Without a lock `split_` stays null, which the other methods test for. The lock is declared
// before the handle and so outlives it.
FnSplit::FnSplit(const Surface& surface) : source_(surface) {
    if (source_.isLocked()) split_.reset(morphels_createFnSplit(source_.surface, 0));
}

std::uint32_t FnSplit::surfaceCount() const { return split_ ? morphels_FnSplit_surfaceCount(split_.get()) : 0; }

std::uint32_t FnSplit::partOf(TopoIndex element) const {
    const std::uint32_t color = split_ ? morphels_FnSplit_getColor(split_.get(), element.index, element.type) : 0;
    // Kernel colors start at 1 and 0 means none, so color 3 is part 2.
    return color == 0 ? kNone : color - 1;
}

Outcome FnSplit::getSurface(Surface& target, std::uint32_t part, RefTracker scope) const {
    scope.trackSurface(&target);
    return runInScope(scope, [&] {
        scope.checkTrackedRefsForChain(target);
        SurfaceEdit edit(target, &scope);
        edit.requireLocked();
        // Both tests precede `runEdit`, so a refused request leaves the target's content alone.
        // Without a split the count is 0 and any part would be out of range; this order reports
        // the missing split instead.
        if (!split_) return Outcome(Outcome::kNoFunctionObject);
        if (part >= surfaceCount()) return Outcome(Outcome::kInvalidArgument);
        return runEdit(edit, [&](SurfaceEdit& writable) {
            // Back to the kernel's numbering: part 2 is color 3.
            morphels_FnSplit_getSurface_op(split_.get(), writable.topologyOp(), part + 1);
            return Outcome::kSuccess;
        });
    });
}

}  // namespace morphel
