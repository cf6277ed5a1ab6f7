/*
 * Separates a cage's surface into its disconnected parts and writes single parts into cages. The
 * split is made once, on construction, and all later queries read it.
 */
#include <quillory/SubdivSplit.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

struct SubdivSplitImpl : sk::ImplBase {
    // The edit serves only to reach the surface and ends with this initializer, uncommitted.
    explicit SubdivSplitImpl(DataCage& cage) : split(CageEdit(cage, SubdivTopoManip::Revert).surface()) {}

    const morphel::FnSplit split;
};

SubdivSplit::SubdivSplit(DataCage& cage) : mImpl(std::make_unique<SubdivSplitImpl>(cage)) {}
SubdivSplit::SubdivSplit(const SubdivSplit&) = default;
SubdivSplit::SubdivSplit(SubdivSplit&&) noexcept = default;
SubdivSplit::~SubdivSplit() = default;

int SubdivSplit::disconnectedPartsCount() { return static_cast<int>(mImpl->split.surfaceCount()); }

int SubdivSplit::getPartIndexByFace(int faceId) const {
    return static_cast<int>(mImpl->split.partOf(morphel::FaceIndex(faceId)));
}

// Replaces the surface of the given cage, which need not be the one that was split.
void SubdivSplit::assingPartToSubdiv(int part, DataCage& cage) {
    const CageEdit edit(cage, SubdivTopoManip::Finish);
    mImpl->split.getSurface(edit.surface(), part, morphel::RefTracker());
}

}  // namespace skVek
