#include "SubdivControlCageImpl.h"

#include "BorderCorners.h"
#include "SubdivContext.h"
#include "SurfaceFromMesh.h"
#include "morphel/Containers.h"
#include "morphel/Edits.h"
#include "morphel/SurfaceSettings.h"

namespace skVek {

using morphel::Outcome;
using morphel::RefTracker;
using morphel::Surface;
using morphel::SurfaceLock;

namespace {

Outcome getChangedFaces(const Surface& state, const SurfaceLock& lock, FaceChanges& changes) {
    if (!state.exists() || !lock.isLocked()) return Outcome(Outcome::kSurfaceGone);
    if (state.session() != lock.chain.session()) return Outcome(Outcome::kInvalidArgument);
    const auto lend = morphel::TypelessContainerRef::fromChainIndexRefVector;
    return Outcome(morphels_ChainGroup_getChangedFaces(state.get(), lock.chain.get(), lend(changes.removed),
                                                       lend(changes.added), lend(changes.changed),
                                                       lend(changes.moved)));
}

}  // namespace

void SubdivControlCageImpl::setContext(SubdivContext* newContext) {
    context = newContext;
    if (context && !current.exists()) committed = current = context->group.createChain();
}

skGeom::BoundingBox SubdivControlCageImpl::getBoundingBox() {
    if (boundingBox.valid() || ownerGone()) return boundingBox;
    const sk::Reference<skGeom::TopoMesh> mesh = owner.getMesh();
    for (skGeom::TopoMeshVertex vertex : mesh->vertices()) boundingBox.extend(skLinear::PointFlt(vertex.point()));
    return boundingBox;
}

skOutcome SubdivControlCageImpl::finishTopoChange() {
    skOutcome outcome;
    prepareSurface();
    if (!SurfaceLock(current).isManifold()) {
        outcome = skOutcome(1, "Non manifold topology rejected.");
        resetTopoChange();
    }
    uncreaseBorderCorners();
    updateMesh();
    commit();
    return outcome;
}

void SubdivControlCageImpl::resetToState(const Surface& state) {
    current = state;
    updateMesh();
    commit();
}

bool SubdivControlCageImpl::getChanges(FaceChanges& changes, const Surface& state) const {
    if (!state.exists()) return false;
    return state == current || getChangedFaces(state, SurfaceLock(current), changes).isSuccess();
}

void SubdivControlCageImpl::clear() {
    current = context ? context->group.createChain() : Surface();
    rebuildMesh();
    commit();
}

bool SubdivControlCageImpl::resetToMesh(const skGeom::TopoMesh* mesh) {
    if (ownerGone()) return false;
    current = mesh && context ? surfaceFromTopoMesh(*mesh, *context) : Surface();
    prepareSurface();
    uncreaseBorderCorners();
    rebuildMesh();
    commit();
    return owner.getNumFaces() > 0;
}

void SubdivControlCageImpl::reconstructTopology() {
    if (ownerGone() || !surfaceFromControlCageMesh(*owner.getInternalMesh(), context, current)) return;
    prepareSurface();
    uncreaseBorderCorners();
    commit();
    mirror().refillTables();
}

void SubdivControlCageImpl::resetToControlCageMesh(sk::Reference<skVom::subdivTopo::Mesh> mesh) {
    if (ownerGone()) return;
    clear();
    owner.setInternalMesh(mesh.get());
    reconstructTopology();
}

void SubdivControlCageImpl::prepareSurface() {
    morphel::FnRepair::makeSubd(current, RefTracker());
    morphel::SurfaceSettings(SurfaceLock(current), true).setFastPreviewExtraction(true);
}

void SubdivControlCageImpl::uncreaseBorderCorners() {
    // Listing the border would be the one step of a commit whose cost follows the cage and not the edit.
    if (SurfaceLock(current).creasedVertCount() == 0) return;
    const std::vector<morphel::ChainIndexRef> corners = borderCorners(current, CornerFilter::kCreased);
    if (!corners.empty()) morphel::FnCrease::uncreaseSym(corners, RefTracker({&current}));
}

void SubdivControlCageImpl::commit() {
    committed = current;
    boundingBox.invalidate();
}

void SubdivControlCageImpl::rebuildMesh() {
    if (ownerGone()) return;
    owner.setInternalMesh(new skVom::subdivTopo::Mesh);
    mirror().build();
}

void SubdivControlCageImpl::updateMesh() {
    if (current == committed || ownerGone()) return;
    FaceChanges changes;
    if (!getChanges(changes, committed) || !mirror().update(changes)) rebuildMesh();
}

}  // namespace skVek
