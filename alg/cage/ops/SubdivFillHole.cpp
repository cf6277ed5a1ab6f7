/*
 * Fills a hole bounded by the given edges in one edit, with the kernel's outcome deciding the
 * commit.
 */
#include <quillory/SubdivFillHole.h>

#include "CageEdit.h"
#include "morphel/FnBuild.h"

namespace skVek {

struct SubdivFillHoleImpl : sk::ImplBase {};

SubdivFillHole::SubdivFillHole() : mImpl(std::make_unique<SubdivFillHoleImpl>()) {}
SubdivFillHole::SubdivFillHole(const SubdivFillHole&) = default;
SubdivFillHole::SubdivFillHole(SubdivFillHole&&) noexcept = default;
SubdivFillHole::~SubdivFillHole() = default;

bool SubdivFillHole::fillHole(DataCage& cage, const sk::vector<skGeom::TopoMeshEdge>& edges, int mode) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    // The mode is reduced to a flag: 0 is one way of filling, and every other value selects the
    // other.
    return edit.commitIf(morphel::FnBuild::fillHole(edit.refs(edges), mode != 0, edit.scope()));
}

}  // namespace skVek
