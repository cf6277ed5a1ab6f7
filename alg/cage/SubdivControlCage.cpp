#include <morphels/queries.h>
#include <quillory/SubdivControlCage.h>

#include "SubdivControlCageImpl.h"

namespace skVek {
namespace {

void appendIds(std::vector<int>& ids, const std::vector<morphel::ChainIndexRef>& faces) {
    for (const morphel::ChainIndexRef& face : faces) ids.push_back(static_cast<int>(face.element.index));
}

}  // namespace

const morphel::Surface& currentSurfaceOf(const skVom::SubdivControlCage& cage) {
    static const morphel::Surface none;
    const SubdivControlCage* alg = cage.getAlg().get();
    return alg ? alg->getConstSurface() : none;
}

std::unique_ptr<skVom::SubdivControlCage> createSubdivControlCage() {
    auto cage = std::make_unique<skVom::SubdivControlCage>();
    createSubdivControlCageAlg(cage.get());
    return cage;
}

/// MinGW cannot befriend an imported function, so this stands in for `createSubdivControlCageAlg`.
struct SubdivControlCageFactory {
    static SubdivControlCage* create(skVom::SubdivControlCage* owner) { return new SubdivControlCage(owner); }
};

void createSubdivControlCageAlg(skVom::SubdivControlCage* cage) {
    if (!cage || cage->getAlg()) return;
    cage->setAlg({SubdivControlCageFactory::create(cage), [](SubdivControlCage* alg) { alg->onDestroy(); }});
}

SubdivControlCage::SubdivControlCage(skVom::SubdivControlCage* owner)
    : mImpl(std::make_unique<SubdivControlCageImpl>(*owner, IdTables{owner->faces(), owner->edges(), owner->verts()})) {
}

SubdivControlCage::~SubdivControlCage() = default;

void SubdivControlCage::onDestroy() { delete this; }

SubdivContext* SubdivControlCage::getContext() { return mImpl->context; }

void SubdivControlCage::setContext(SubdivContext* context) { mImpl->setContext(context); }

const morphel::Surface& SubdivControlCage::getConstSurface() const { return mImpl->current; }

skGeom::BoundingBox SubdivControlCage::getBoundingBox() { return mImpl->getBoundingBox(); }

bool SubdivControlCage::hasSymmetry() const { return symmetryCount() != 0; }

bool SubdivControlCage::hasValidSymmetry() const {
    const morphel::SurfaceLock lock(mImpl->current);
    return lock.isLocked() && morphels_CFnSymmetry_hasValidSymmetry(lock.surface);
}

int SubdivControlCage::symmetryCount() const {
    return static_cast<int>(morphel::SurfaceLock(mImpl->current).reflectionCount());
}

std::shared_ptr<SubdivTopoManip> SubdivControlCage::getTopoManip(SubdivTopoManip::OnDestroy onDestroy) {
    return std::make_shared<SubdivTopoManip>(shared_from_this(), onDestroy);
}

std::unique_ptr<SubdivState> SubdivControlCage::createUndoState() {
    return std::unique_ptr<SubdivState>(new SubdivState(mImpl->committed));
}

void SubdivControlCage::resetToState(SubdivState& state) { mImpl->resetToState(state.getSurface()); }

bool SubdivControlCage::getChangesSince(SubdivState& state, TopoChanges& changes) {
    if (hasActiveTopoManip()) resetTopoChange();
    FaceChanges faces;
    if (!mImpl->getChanges(faces, state.getSurface())) return false;
    appendIds(changes.removedFaces, faces.removed);
    appendIds(changes.addedFaces, faces.added);
    appendIds(changes.changedFaces, faces.changed);
    appendIds(changes.movedFaces, faces.moved);
    return true;
}

void SubdivControlCage::getChangesSinceCreation(TopoChanges& changes) {
    if (mImpl->ownerGone()) return;
    const sk::Reference<skGeom::TopoMesh> mesh = mImpl->owner.getMesh();
    for (skGeom::TopoMeshFace face : mesh->faces()) changes.addedFaces.push_back(skVom::SubdivControlCage::getId(face));
}

void SubdivControlCage::clear() { mImpl->clear(); }

bool SubdivControlCage::resetControlCageToMesh(skGeom::TopoMesh* mesh) { return mImpl->resetToMesh(mesh); }

void SubdivControlCage::reconstructTopology() { mImpl->reconstructTopology(); }

void SubdivControlCage::resetControlCageToControlCageMesh(skVom::subdivTopo::Mesh* mesh) {
    mImpl->resetToControlCageMesh(mesh);
}

morphel::Surface& SubdivControlCage::getSurface() { return mImpl->current; }

bool SubdivControlCage::hasActiveTopoManip() const { return mImpl->current != mImpl->committed; }

skOutcome SubdivControlCage::finishTopoChange() { return mImpl->finishTopoChange(); }

void SubdivControlCage::resetTopoChange() { mImpl->resetTopoChange(); }

}  // namespace skVek
