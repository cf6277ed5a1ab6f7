/*
 * Turns a held surface into a writable one with its topology operation, on the same chain or a new
 * instance, and ends the edit by recording and finalising it.
 */
#include "morphel/SurfaceEdit.h"

#include <morphels/edits.h>

#include <algorithm>

#include "morphel/RefTracker.h"

namespace morphel {

void SurfaceEdit::lockMutable(Surface s, std::uint8_t option) {
    acquire(std::move(s), true);
    op = morphels_ChainLock_getOp(lock_.get(), option);
}

void SurfaceEdit::relock() {
    if (!lockedChain.exists()) throw Outcome(Outcome::kSurfaceGone);
    // Passed by value because `acquire` overwrites `lockedChain`; `chain` becomes this chain as
    // well.
    lockMutable(lockedChain);
}

Surface SurfaceEdit::refresh(std::uint8_t option) {
    if (!lockedChain.exists()) throw Outcome(Outcome::kSurfaceGone);
    const auto leadsHere = [&](const AppendLink& link) {
        return link.source != lockedChain && link.target == lockedChain;
    };
    if (tracker && std::any_of(tracker->links().begin(), tracker->links().end(), leadsHere)) {
        relock();
        tracker->remapAll();
        return lockedChain;
    }
    // `acquire` replaces `chain`, so it is put back afterwards: editing A through instance B
    // leaves `chain` A and `lockedChain` B, and references on A still pass `has`.
    Surface source = chain;
    lockMutable(lockedChain.instance(), option);
    chain = std::move(source);
    return lockedChain;
}

void SurfaceEdit::reset() {
    SurfaceLock::reset();
    op = nullptr;
}

morphels_Op* SurfaceEdit::topologyOp() const {
    if (!op) throw Outcome(Outcome::kNoTopologyOp);
    return op;
}

void SurfaceEdit::finishAppend(Outcome& outcome, RefTracker& scope, const Surface& target, bool prepare) {
    outcome.surface = chain;
    // `recordAppend` stands first so that it runs even when `prepare` is false.
    if (scope.recordAppend(outcome, *this, chain, target) && prepare)
        morphels_FnRepair_prepareForDocument(topologyOp());
    morphels_TopologyManip_finalize(topologyOp());
}

}  // namespace morphel
