/*
 * Combines the surface of the source into that of the destination, which keeps its place as the
 * first of the two. Only the receiver's edit is committed; the source is opened through a const
 * edit.
 */
#include <quillory/SubdivCopy.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

struct SubdivCopyImpl : sk::ImplBase {};

SubdivCopy::SubdivCopy() : mImpl(std::make_unique<SubdivCopyImpl>()) {}
SubdivCopy::SubdivCopy(const SubdivCopy&) = default;
SubdivCopy::SubdivCopy(SubdivCopy&&) noexcept = default;
SubdivCopy::~SubdivCopy() = default;

bool SubdivCopy::copy(DataCage& source, DataCage& destination) {
    CageEdit receiver(destination, SubdivTopoManip::Finish);
    const CageEdit giver(source, SubdivTopoManip::Revert);
    return receiver.commitIf(morphel::combineSurfaces({receiver.surface(), giver.surface()}, receiver.scope(), 1));
}

}  // namespace skVek
