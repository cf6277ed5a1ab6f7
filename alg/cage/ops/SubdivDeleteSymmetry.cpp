/*
 * Takes symmetry off a cage, either by freezing its reflections or by removing the symmetry with a
 * given index. Both overloads succeed without a commit when the cage has no reflection.
 */
#include <quillory/SubdivDeleteSymmetry.h>

#include "CageEdit.h"
#include "morphel/FnSymmetry.h"

namespace skVek {

struct SubdivDeleteSymmetryImpl : sk::ImplBase {};

SubdivDeleteSymmetry::SubdivDeleteSymmetry() : mImpl(std::make_unique<SubdivDeleteSymmetryImpl>()) {}
SubdivDeleteSymmetry::SubdivDeleteSymmetry(const SubdivDeleteSymmetry&) = default;
SubdivDeleteSymmetry::SubdivDeleteSymmetry(SubdivDeleteSymmetry&&) noexcept = default;
SubdivDeleteSymmetry::~SubdivDeleteSymmetry() = default;

bool SubdivDeleteSymmetry::deleteSymmetry(DataCage& cage) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    // The `||` order matters: the kernel is not called unless there is a reflection.
    return !hasSymmetry(cage) || edit.commitIf(morphel::FnSymmetry::freezeReflections(edit.surface(), edit.scope()));
}

bool SubdivDeleteSymmetry::deleteSymmetry(DataCage& cage, int index) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    return !hasSymmetry(cage) ||
           edit.commitIf(morphel::FnSymmetry::removeSymmetry(edit.surface(), index, edit.scope()));
}

// Reads the cage's current surface and counts reflections alone.
bool SubdivDeleteSymmetry::hasSymmetry(DataCage& cage) {
    return morphel::SurfaceLock(currentSurface(cage)).reflectionCount() != 0;
}

}  // namespace skVek
