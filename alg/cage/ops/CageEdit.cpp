/*
 * Opens a transaction on a cage's algorithm side and turns cage ids into kernel references on the
 * surface being edited.
 */
#include "CageEdit.h"

#include "SubdivContext.h"

namespace skVek {
namespace {

std::shared_ptr<SubdivControlCage> algOf(const DataCage& cage) {
    std::shared_ptr<SubdivControlCage> alg = cage.getAlg();
    if (!alg) throw std::bad_weak_ptr();
    return alg;
}

}  // namespace

const morphel::Surface& currentSurface(const DataCage& cage) { return algOf(cage)->getConstSurface(); }

CageEdit::CageEdit(DataCage& cage, SubdivTopoManip::OnDestroy onDestroy)
    : mManip(algOf(cage)->getTopoManip(onDestroy)) {}

const morphel::ChainGroup& CageEdit::group() const {
    // The cast is unchecked: a session set on the surface must be a `SubdivContext`. Without one
    // the default group serves.
    const auto* context = static_cast<const SubdivContext*>(surface().session());
    return context ? context->group : morphel::ChainGroup::defaultGroup();
}

morphel::RefTracker CageEdit::scope(std::vector<morphel::TrackedRef> others) const {
    others.insert(others.begin(), &surface());
    return morphel::RefTracker(std::move(others));
}

morphel::ChainIndexRef CageEdit::ref(int id, morphel::TopoType type) const {
    auto index = static_cast<std::uint32_t>(id);
    // Cage ids number half-edges while the kernel numbers whole edges, so an edge id is mapped
    // through the surface as it is now; faces and vertices keep their number.
    if (type == morphel::TopoType::Edge) index = morphel::SurfaceLock(surface()).edgeOfLink(index);
    return {surface(), {index, type}};
}

bool CageEdit::commit() { return finish().status == 0; }

}  // namespace skVek
