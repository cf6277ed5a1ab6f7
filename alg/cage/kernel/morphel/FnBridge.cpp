/*
 * Bridges two sets of edges or faces, on one surface or two, in two stages. `create` checks the
 * sides, notes their chains and makes the kernel's function object within an edit of side A. The
 * setters and queries then work on that object, and `build` writes the bridge into the target. A
 * null `handle_` means there is no usable bridge, and the methods that need one then do nothing or
 * return an empty or failing result.
 */
#include "morphel/FnBridge.h"

#include "morphel/Runner.h"

namespace morphel {
namespace {

/// Throws unless the references are all existing edges, or all existing faces, of one chain.
Surface chainOfSide(RefArray refs) {
    // The list must not be empty, since its first entry supplies the chain and the type; `create`
    // has ruled that out.
    const SortedRefView<> view(refs);
    const Surface chain = view.begin().chain();
    SurfaceLock(chain).checkChainRun(view.begin(), {TopoType::Edge, TopoType::Face});
    for (const ChainIndexRef& ref : refs) {
        // Types are compared before chains: a list that mixes edges and faces gives
        // `kMismatchedRefs`, while a second chain within one side gives `kResultAlreadySet`.
        if (ref.element.type != refs.front().element.type) throw Outcome(Outcome::kMismatchedRefs);
        if (ref.chain != chain) throw Outcome(Outcome::kResultAlreadySet);
    }
    return chain;
}

// Takes only the first run, which is the whole list once `chainOfSide` has accepted it.
TypelessContainerRef elementsOf(RefArray refs) {
    return TypelessContainerRef::fromChainRunIndexPairs(SortedRefView<>(refs).begin());
}

}  // namespace

Outcome FnBridge::create(RefArray sideA, RefArray sideB, RefTracker scope) {
    const Outcome outcome = runInScope(scope, [&] {
        if (sideA.empty() && sideB.empty()) return Outcome(Outcome::kNothingDone);
        if (sideA.empty() || sideB.empty()) return Outcome(Outcome::kMismatchedRefs);
        return createOnChains(sideA, sideB, scope);
    });
    // Any other outcome, `kNothingDone` included, drops an earlier bridge too, so no old handle is
    // left beside new sides.
    if (outcome != Outcome::kSuccess && outcome != Outcome::kUnchanged) *this = {};
    return outcome;
}

Outcome FnBridge::createOnChains(RefArray sideA, RefArray sideB, RefTracker& scope) {
    sideA_ = chainOfSide(sideA);
    sideB_ = chainOfSide(sideB);
    const SurfaceLock lockB(sideB_);
    SurfaceEdit edit(sideA_, &scope);
    return runEdit(edit, [&](SurfaceEdit&) {
        target_ = edit.lockedChain;
        // When both sides share a chain, side B must be read from the instance being edited, the
        // one side A's elements refer to, and not from the one locked separately.
        const morphels_Surface* surfaceB = sideB_ == sideA_ ? edit.surface : lockB.surface;
        handle_.reset(morphels_createFnBridge(edit.topologyOp(), elementsOf(sideA), surfaceB, elementsOf(sideB)));
        const Outcome status(morphels_FnBridge_statusOutcome(handle_.get()));
        // Thrown so that a failed creation leaves the edit before side B is linked.
        if (status.isFailure()) throw status;
        linkSideB(scope, target_);
        return status.code;
    });
}

Outcome FnBridge::build(RefTracker scope) {
    return runInScope(scope, [&] {
        if (!handle_) return Outcome(Outcome::kNoFunctionObject);
        scope.checkTrackedRefs(std::array{sideA_, sideB_});
        // Opens on the target that `create` noted, not on `sideA_`.
        SurfaceEdit edit(target_, &scope);
        return runEdit(edit, [&](SurfaceEdit&) {
            Outcome outcome(morphels_FnBridge_build(handle_.get(), edit.topologyOp()));
            // Leaves before the links are recorded, so a failed build adds none.
            if (outcome.isFailure()) throw outcome;
            scope.recordAppend(outcome, edit, sideA_, edit.lockedChain);
            linkSideB(scope, edit.lockedChain);
            return outcome.code;
        });
    });
}

void FnBridge::linkSideB(RefTracker& scope, const Surface& target) const {
    // With both sides on one chain nothing is appended, so there is no link or index to record.
    if (sideB_ == sideA_) return;
    scope.addAppendLink(sideB_, target);
    scope.setLastAppendIndex(morphels_FnBridge_appendIndex(handle_.get()));
}

void FnBridge::setShape(int segments, double turns) {
    // Without a handle the values are dropped, not kept for later, so this must follow a
    // successful `create`.
    if (!handle_) return;
    morphels_FnBridge_setNumSegments(handle_.get(), segments);
    morphels_FnBridge_setRotations(handle_.get(), turns);
    morphels_FnBridge_setCleanBorderBridges(handle_.get(), false);
}

bool FnBridge::isPeriodic(int side) const {
    return handle_ && morphels_FnBridge_alignment_isPeriodic(handle_.get(), side);
}

VertRef FnBridge::orientVert(int side) const {
    // The kernel returns a bare index; the side's chain turns it into a full reference.
    return handle_ ? VertRef(chainOf(side), morphels_FnBridge_alignment_orientVert(handle_.get(), side)) : VertRef();
}

EdgeRef FnBridge::orientEdge(int side) const {
    return handle_ ? EdgeRef(chainOf(side), morphels_FnBridge_alignment_orientEdge(handle_.get(), side)) : EdgeRef();
}

bool FnBridge::setOrientVert(int side, std::uint32_t vert) {
    return handle_ && morphels_FnBridge_alignment_setOrientVert(handle_.get(), side, vert);
}

bool FnBridge::toggleOrientEdge(int side) {
    return handle_ && morphels_FnBridge_alignment_toggleOrientEdge(handle_.get(), side);
}

std::vector<ChainIndexRef> FnBridge::alignmentPoints(int side) const {
    return list(morphels_FnBridge_alignment_getAlignmentPoints, side);
}

std::vector<ChainIndexRef> FnBridge::alignmentEdges(int side) const {
    return list(morphels_FnBridge_alignment_edges, side);
}

std::vector<ChainIndexRef> FnBridge::list(ListQuery query, int side) const {
    std::vector<ChainIndexRef> refs;
    if (handle_) query(handle_.get(), side, TypelessContainerRef::fromChainIndexRefVector(refs));
    // The query fills the lent vector, and each entry is then given the side's chain, whatever the
    // query left there.
    for (ChainIndexRef& ref : refs) ref.chain = chainOf(side);
    return refs;
}

}  // namespace morphel
