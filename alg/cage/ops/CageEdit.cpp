#include "CageEdit.h"

namespace skVek {

CageEdit::CageEdit(DataCage& cage, SubdivTopoManip::OnDestroy onDestroy) {
    const std::shared_ptr<SubdivControlCage> alg = cage.getAlg();
    if (!alg) throw std::bad_weak_ptr();
    mManip = alg->getTopoManip(onDestroy);
}

morphel::RefTracker CageEdit::scope(std::vector<morphel::TrackedRef> others) const {
    others.insert(others.begin(), &surface());
    return morphel::RefTracker(std::move(others));
}

morphel::ChainIndexRef CageEdit::ref(int id, morphel::TopoType type) const {
    auto index = static_cast<std::uint32_t>(id);
    if (type == morphel::TopoType::Edge) index = morphel::SurfaceLock(surface()).edgeOfLink(index);
    return {surface(), {index, type}};
}

bool CageEdit::commit() { return finish().status == 0; }

}  // namespace skVek
