/*
 * Makes chains, counts the references to them and hands out the locks through which their surfaces
 * are read and edited. A chain starts with one reference, each lock adds one, and dropping the
 * last deletes the chain together with its surface and log. A group and its chains share a small
 * state, so a chain can outlive its group; `morphels_ChainRefData_exists` then turns false for it.
 */
#include "Handles.h"

namespace {

// Leaves the caller holding the chain's one reference. The ends of the face and vertex ranges are
// noted before an edit can raise them, so that an index from there on counts as new: with an end
// of 6, face 5 is old and face 6 is new.
morphels_Chain* makeChain(std::shared_ptr<morphels_ChainGroup::State> group,
                          std::unique_ptr<morphels_Surface> surface) {
    static std::atomic<std::uint32_t> nextIndex{0};
    auto* chain = new morphels_Chain;
    chain->index = nextIndex.fetch_add(1, std::memory_order_relaxed);
    chain->group = std::move(group);
    chain->surface = std::move(surface);
    chain->surface->chain = chain;
    chain->log.firstNewFace = chain->surface->mesh.faces.end;
    chain->log.firstNewVert = chain->surface->mesh.verts.end;
    chain->readLock.chain = chain;
    return chain;
}

}  // namespace

morphels_ChainGroup* morphels_createChainGroup(void* sessionTag) {
    auto* group = new morphels_ChainGroup;
    group->state->session = sessionTag;
    return group;
}

void morphels_destroyChainGroup(morphels_ChainGroup* group) {
    // The default group stays, because its static pointer goes on handing it out.
    if (!group || group == morphels_getDefaultChainGroup()) return;
    group->state->alive = false;
    delete group;
}

morphels_ChainGroup* morphels_getDefaultChainGroup() {
    // Never destroyed, so that a caller's statics may use it while the process ends.
    static morphels_ChainGroup* const group = new morphels_ChainGroup;
    return group;
}

void morphels_setChainGroupParent(morphels_ChainGroup* group, const void* parent) { group->parent = parent; }

void morphels_ChainGroup_setRepeatingIndicesDefault(morphels_ChainGroup* group, std::uint32_t mode) {
    group->repeatingIndices = mode;
}

// Takes ownership of `surface`, which no other chain may own. Null gives a chain with an empty
// surface.
morphels_Chain* morphels_ChainGroup_createChain(morphels_ChainGroup* group, morphels_Surface* surface) {
    return makeChain(group->state, std::unique_ptr<morphels_Surface>(surface ? surface : new morphels_Surface));
}

morphels_Chain* morphels_ChainGroup_getCopy(morphels_Chain* chain) {
    if (!morphels_ChainRefData_exists(chain)) return nullptr;
    return makeChain(chain->group, std::make_unique<morphels_Surface>(*chain->surface));
}

// A copy that also notes its source's index. The history functions compare that number to decide
// whether the copy's log describes edits to the source; a plain copy has none.
morphels_Chain* morphels_ChainGroup_getInstance(morphels_Chain* chain) {
    morphels_Chain* instance = morphels_ChainGroup_getCopy(chain);
    if (instance) instance->parentIndex = chain->index;
    return instance;
}

void morphels_ChainGroup_incRefCount(morphels_Chain* chain) {
    if (chain) chain->references.fetch_add(1, std::memory_order_relaxed);
}

bool morphels_ChainGroup_decRefCount(morphels_Chain* chain) {
    // The acquire-release order makes what other threads did before dropping their references
    // visible to the thread that deletes. True is returned just to the caller whose drop was the
    // last.
    if (!chain || chain->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
    delete chain;
    return true;
}

bool morphels_ChainRefData_exists(const morphels_Chain* chain) { return chain && chain->group->alive; }
std::uint32_t morphels_ChainRefData_index(const morphels_Chain* chain) { return chain ? chain->index : morphels_kNone; }

void* morphels_ChainRefData_session(const morphels_Chain* chain) {
    return morphels_ChainRefData_exists(chain) ? chain->group->session : nullptr;
}

// Compares revision stamps, not elements, so the cost does not grow with the surface.
bool morphels_ChainGroup_isSameSurface(const morphels_Chain* a, const morphels_Chain* b) {
    return morphels_ChainRefData_exists(a) && morphels_ChainRefData_exists(b) &&
           a->surface->mesh.revision == b->surface->mesh.revision;
}

void morphels_ChainGroup_saveToCache(morphels_Chain*) {}

morphels_ChainLock* morphels_acquireChainLock(morphels_Chain* chain, std::uint8_t write) {
    if (!morphels_ChainRefData_exists(chain)) return nullptr;
    // A read lock is a member of the chain and is shared by all readers; a write lock is allocated
    // for its caller, with an op on the chain's own surface and log.
    morphels_ChainLock* lock = &chain->readLock;
    if (write) lock = new morphels_ChainLock{chain, std::make_unique<morphels_Op>(*chain->surface, chain->log)};
    morphels_ChainGroup_incRefCount(chain);
    return lock;
}

void morphels_destroyChainLock(morphels_ChainLock* lock) {
    if (!lock) return;
    // Takes over the reference that the lock added and drops it on return, after the lock is
    // deleted. The op refers to the chain's surface, and a read lock lies inside the chain, so the
    // chain has to outlast both uses of `lock`.
    const morphels::ChainReference pin(lock->chain);
    if (lock->op) delete lock;
}

morphels_Chain* morphels_ChainLock_chainRefData(const morphels_ChainLock* lock) { return lock ? lock->chain : nullptr; }

const morphels_Surface* morphels_ChainLock_surface(const morphels_ChainLock* lock) {
    return lock ? lock->chain->surface.get() : nullptr;
}

morphels_Surface* morphels_ChainLock_mutableSurface(morphels_ChainLock* lock) {
    return lock && lock->op ? lock->chain->surface.get() : nullptr;
}

morphels_Op* morphels_ChainLock_getOp(morphels_ChainLock* lock, std::uint8_t) {
    return lock ? lock->op.get() : nullptr;
}

std::uint32_t morphels_TopologyManip_getManipCount(const morphels_Op* op) { return op->changeCount(); }
void morphels_TopologyManip_setBehaviorVersion(morphels_Op* op, const std::int32_t* version) {
    op->setBehaviorVersion(*version);
}
void morphels_TopologyManip_finalize(morphels_Op* op) { op->settle(); }
