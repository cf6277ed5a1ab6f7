/*
 * Bevels the given edges in one edit. The edge handles are first turned into references on the
 * edit's surface, and the outcome of the kernel's bevel goes straight to `commitIf`, whose answer
 * is the caller's result.
 */
#include <quillory/SubdivBevel.h>

#include "CageEdit.h"
#include "morphel/FnBevel.h"

namespace skVek {

struct SubdivBevelImpl : sk::ImplBase {};

SubdivBevel::SubdivBevel() : mImpl(std::make_unique<SubdivBevelImpl>()) {}
SubdivBevel::SubdivBevel(const SubdivBevel&) = default;
SubdivBevel::SubdivBevel(SubdivBevel&&) noexcept = default;
SubdivBevel::~SubdivBevel() = default;

bool SubdivBevel::bevel(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges, double width, int segments,
                        bool unitWidth, double ratio) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    return edit.commitIf(
        morphel::FnBevel::bevel(edit.surface(), edit.refs(edges), width, segments, unitWidth, ratio, edit.scope()));
}

}  // namespace skVek
