/*
 * Counts references to kernel chains and makes new chains in a group. A raw surface becomes a
 * chain that is, unless the caller skips it, repaired and finalized through a SurfaceEdit. A
 * versioned surface starts empty and takes the short way without repair.
 */
#include "morphel/Handles.h"

#include <morphels/edits.h>

#include "morphel/SurfaceEdit.h"

namespace morphel {

// Without addReference the handle takes over a count that the chain already has, as for a new
// copy, instance or chain.
Surface::Surface(morphels_Chain* chain, bool addReference) : chain_(chain) {
    if (addReference) morphels_ChainGroup_incRefCount(chain);
}

Surface Surface::copy(const Surface& surface) { return Surface(morphels_ChainGroup_getCopy(surface.get()), false); }
Surface Surface::instance() const { return Surface(morphels_ChainGroup_getInstance(chain_), false); }
// Empties the handle before the count drops, so it cannot name a chain it has given up.
bool Surface::release() { return morphels_ChainGroup_decRefCount(std::exchange(chain_, nullptr)); }
bool Surface::exists() const { return morphels_ChainRefData_exists(chain_); }
void* Surface::session() const { return morphels_ChainRefData_session(chain_); }
bool Surface::isSameSurface(const Surface& other) const {
    return morphels_ChainGroup_isSameSurface(chain_, other.chain_);
}

VersionTag VersionTag::current() {
    VersionTag tag;
    morphels_currentBehaviorVersion(&tag.version);
    return tag;
}

const ChainGroup& ChainGroup::defaultGroup() {
    static const ChainGroup group;
    morphels_setChainGroupParent(morphels_getDefaultChainGroup(), &group);
    return group;
}

Surface ChainGroup::createChainFromSurface(morphels_Surface* surface, bool skipRepair) const {
    Surface chain(morphels_ChainGroup_createChain(get(), surface), false);
    if (!surface || skipRepair) return chain;
    SurfaceEdit edit(chain);
    edit.relock();
    morphels_FnRepair_prepareForDocument(edit.topologyOp());
    morphels_TopologyManip_finalize(edit.topologyOp());
    return edit.lockedChain;
}

Outcome ChainGroup::createVersionedSurface(Surface& out, VersionTag tag) const {
    // Cleared first, so a failure leaves no old surface in out.
    out = {};
    UniqueSurface surface(morphels_createMorphelSurface_VersionTag(tag.version));
    if (!surface) return Outcome(Outcome::kNoSurfaceMade);
    // From here the surface belongs to the chain; until then UniqueSurface would destroy it.
    out = createChainFromSurface(surface.release(), true);
    return Outcome(Outcome::kSuccess);
}

}  // namespace morphel
