/*
 * Creases edges, removes creases, or toggles between the two. Each method opens an edit, sorts the
 * given edges by their present crease state and passes the kernel those that need the change, so
 * edges already in the wanted state are left out.
 */
#include <quillory/SubdivCrease.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

using morphel::FnCrease;

struct SubdivCreaseImpl : sk::ImplBase {};

namespace {

std::vector<morphel::ChainIndexRef> refsWhere(const CageEdit& edit, const std::vector<skGeom::TopoMeshEdge>& edges,
                                              bool creased) {
    std::vector<morphel::ChainIndexRef> refs;
    for (const skGeom::TopoMeshEdge edge : edges)
        if (skVom::isCreased(edge) == creased) refs.push_back(edit.ref(edge));
    return refs;
}

}  // namespace

SubdivCrease::SubdivCrease() : mImpl(std::make_unique<SubdivCreaseImpl>()) {}
SubdivCrease::SubdivCrease(const SubdivCrease&) = default;
SubdivCrease::SubdivCrease(SubdivCrease&&) noexcept = default;
SubdivCrease::~SubdivCrease() = default;

bool SubdivCrease::crease(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    const auto smooth = refsWhere(edit, edges, false);
    // With no smooth edge among those given there is nothing to do, and the result is false
    // without a commit.
    return !smooth.empty() && edit.commitIf(FnCrease::creaseSym(smooth, edit.scope()));
}

bool SubdivCrease::uncrease(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    const auto sharp = refsWhere(edit, edges, true);
    return !sharp.empty() && edit.commitIf(FnCrease::uncreaseSym(sharp, edit.scope()));
}

bool SubdivCrease::toggleCrease(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges) {
    CageEdit edit(cage, SubdivTopoManip::Abandon);
    // Without this, an empty selection would look like one with every edge creased and go on to
    // `uncreaseSym`.
    if (edges.empty()) return edit.commit();
    const auto smooth = refsWhere(edit, edges, false);
    // One smooth edge is enough to choose creasing. Of three edges with one smooth, that one is
    // creased; the next toggle finds none smooth and uncreases all three.
    return edit.commitIf(smooth.empty() ? FnCrease::uncreaseSym(edit.refs(edges), edit.scope())
                                        : FnCrease::creaseSym(smooth, edit.scope()));
}

}  // namespace skVek
