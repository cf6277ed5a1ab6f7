/*
 * Changes and counts faces and creases by calling the morphels C functions directly. An edit
 * borrows the op of a transaction's modifiable surface, runs one kernel call on it and finalizes;
 * the transaction itself still decides whether the result stays. The counts take their own lock on
 * a const surface.
 */
#include "KernelEdits.h"

#include <morphels/chain.h>
#include <morphels/edits.h>
#include <morphels/elements.h>

#include "morphel/Containers.h"

namespace kernel {
namespace {

using skVek::SubdivTopoManip;
using Lock = morphel::UniqueHandle<morphels_ChainLock, morphels_destroyChainLock>;

class Edit {
public:
    explicit Edit(SubdivTopoManip& manip)
        : mLock(morphels_acquireChainLock(manip.getModifiableSurface().get(), 1)),
          mOp(morphels_ChainLock_getOp(mLock.get(), 0)) {}
    // Runs before the members are destroyed, so finalize still finds the chain locked.
    ~Edit() { morphels_TopologyManip_finalize(mOp); }

    morphels_Op* op() const { return mOp; }
    morphels_Index edgeOf(int link) const { return morphels_Link_edge(morphels_ChainLock_surface(mLock.get()), link); }

private:
    // Stays before `mOp`, which is initialised from it.
    Lock mLock;
    morphels_Op* mOp;
};

/// The list must last as long as the kernel call; a temporary does.
template <class T>
morphels_Container lend(const std::vector<T>& list) {
    return {morphel::vectorCallbacks<T, false>(), const_cast<std::vector<T>*>(&list)};
}

}  // namespace

void deleteFaces(SubdivTopoManip& manip, const std::vector<int>& faceIds) {
    std::vector<morphels_TopoIndex> faces;
    for (morphels_Index id : faceIds) faces.push_back({id, morphels_TopoType::Face});
    // The unnamed Edit lives to the end of the statement, so it finalizes after the deletion has
    // returned.
    morphels_FnDelete_deleteTopology(Edit(manip).op(), true, lend(faces));
}

void creaseEdge(SubdivTopoManip& manip, int edgeId) {
    // Named because it is needed twice: the edge is looked up under the same lock that the crease
    // then works under.
    const Edit edit(manip);
    morphels_FnCrease_creaseSym_EdgeSet(edit.op(), lend(std::vector{edit.edgeOf(edgeId)}), true);
}

void creaseVertex(SubdivTopoManip& manip, int vertexId) {
    morphels_FnCrease_creaseSym_VertSet(Edit(manip).op(), lend(std::vector{morphels_Index(vertexId)}), true);
}

int creasedVertexCount(const fixtures::TestCage& cage) {
    const Lock lock(morphels_acquireChainLock(cage.alg().getConstSurface().get(), 0));
    return static_cast<int>(morphels_MorphelSurface_creasedVertCount(morphels_ChainLock_surface(lock.get())));
}

int faceCount(const morphel::Surface& surface) {
    const Lock lock(morphels_acquireChainLock(surface.get(), 0));
    return static_cast<int>(morphels_MorphelSurface_faceCount(morphels_ChainLock_surface(lock.get())));
}

}  // namespace kernel
