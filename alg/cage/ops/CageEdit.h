#pragma once

#include <quillory/SubdivControlCage.h>

#include <memory>
#include <vector>

#include "morphel/RefTracker.h"

namespace skVek {

using DataCage = skVom::SubdivControlCage;

/// The cage's current surface, outside a transaction. Throws `std::bad_weak_ptr` when it has no algorithm side.
const morphel::Surface& currentSurface(const DataCage& cage);

/// The run of one operation on a cage: its transaction, and the way from the host's handles to the kernel's references.
///
///     CageEdit edit(cage, SubdivTopoManip::Revert);
///     return edit.commitIf(morphel::FnCrease::creaseSym(edit.refs(edges), edit.scope()));
///
/// A runner moves the surface to a new chain, so references are good for one runner unless its scope tracks them.
class CageEdit {
public:
    /// Throws `morphel::Outcome` when the cage has no surface, and `std::bad_weak_ptr` when it has no algorithm side.
    CageEdit(DataCage& cage, SubdivTopoManip::OnDestroy onDestroy);

    /// The variable that the edit rewrites and the commit takes.
    morphel::Surface& surface() const { return mManip->getModifiableSurface(); }
    /// The group that holds the surface, for building one beside it.
    const morphel::ChainGroup& group() const;
    /// A scope for one runner, which tracks the surface and `others`.
    morphel::RefTracker scope(std::vector<morphel::TrackedRef> others = {}) const;

    /// For a cage id, which for an edge is that of either half. A stale id gives a reference that runners reject.
    morphel::ChainIndexRef ref(int id, morphel::TopoType type) const;
    morphel::ChainIndexRef ref(skGeom::TopoMeshFace face) const {
        return ref(DataCage::getId(face), morphel::TopoType::Face);
    }
    morphel::ChainIndexRef ref(skGeom::TopoMeshEdge edge) const {
        return ref(DataCage::getId(edge), morphel::TopoType::Edge);
    }
    morphel::ChainIndexRef ref(skGeom::TopoMeshVertex vertex) const {
        return ref(DataCage::getId(vertex), morphel::TopoType::Vert);
    }
    /// For a list of handles, or of ids and their type.
    template <class Element, class... Type>
    std::vector<morphel::ChainIndexRef> refs(const std::vector<Element>& elements, Type... type) const {
        std::vector<morphel::ChainIndexRef> list;
        list.reserve(elements.size());
        for (const Element& element : elements) list.push_back(ref(element, type...));
        return list;
    }

    skOutcome finish() { return mManip->finish(); }
    /// False when the commit refuses the result.
    bool commit();
    /// Commits after a success; otherwise gives false and leaves the transaction to its rule.
    bool commitIf(const morphel::Outcome& outcome) { return outcome.isSuccess() && commit(); }

private:
    std::shared_ptr<SubdivTopoManip> mManip;
};

}  // namespace skVek
