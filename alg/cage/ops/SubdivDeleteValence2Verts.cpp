/*
 * Removes vertices that join just two edges, repeating within one edit because a deletion can
 * leave further such vertices. It scans, deletes what it found and scans again, until a scan finds
 * nothing or the same references as before.
 */
#include <quillory/SubdivDeleteValence2Verts.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

struct SubdivDeleteValence2VertsImpl : sk::ImplBase {};

namespace {

std::vector<morphel::ChainIndexRef> valence2Verts(const morphel::Surface& surface) {
    const morphel::SurfaceLock lock(surface);
    std::vector<morphel::ChainIndexRef> found;
    for (auto at = lock.vertsBegin(); at != lock.vertsEnd(); ++at) {
        const morphel::VertRef vert = at.ref();
        // Both the plain and the functional valence must be 2; a vertex with only one of them at 2
        // is kept.
        if (lock.valence(vert) == 2 && lock.functionalValence(vert) == 2) found.push_back(vert);
    }
    return found;
}

}  // namespace

SubdivDeleteValence2Verts::SubdivDeleteValence2Verts() : mImpl(std::make_unique<SubdivDeleteValence2VertsImpl>()) {}
SubdivDeleteValence2Verts::SubdivDeleteValence2Verts(const SubdivDeleteValence2Verts&) = default;
SubdivDeleteValence2Verts::SubdivDeleteValence2Verts(SubdivDeleteValence2Verts&&) noexcept = default;
SubdivDeleteValence2Verts::~SubdivDeleteValence2Verts() = default;

bool SubdivDeleteValence2Verts::deleteValence2Verts(DataCage& cage) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    std::vector<morphel::ChainIndexRef> left = valence2Verts(edit.surface());
    // False means that there was nothing to delete; the edit is then left uncommitted.
    if (left.empty()) return false;
    // A pass that deletes nothing stays on its chain, and so finds the same references again.
    for (std::vector<morphel::ChainIndexRef> tried; !left.empty() && left != tried;) {
        morphel::FnDelete::deleteTopology(left, edit.scope());
        // `tried` receives the references just handed to the deletion and `left` those of a new
        // scan. If the scans find 5, 2 and 0 vertices, the loop ends after two deletions.
        tried = std::exchange(left, valence2Verts(edit.surface()));
    }
    edit.commit();
    return true;
}

}  // namespace skVek
