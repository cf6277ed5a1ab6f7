/*
 * Unwelds edges of a cage and tells whether it stays connected or falls into parts. The check does
 * the same real unweld and differs only in not finishing the edit.
 */
#include <quillory/SubdivUnweld.h>

#include "CageEdit.h"
#include "morphel/Edits.h"
#include "morphel/FnWeld.h"

namespace skVek {
namespace {

SubdivUnweldResult unweld(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges, bool checkOnly) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    // Both tests look at the edited surface, so an unweld that the kernel accepts still fails if
    // the result is not manifold.
    if (morphel::FnWeld::unweldSym(edit.refs(edges), edit.scope()).isFailure() ||
        !morphel::SurfaceLock(edit.surface()).isManifold())
        return SubdivUnweldResult::kFailed;
    // Counted while the edit is open, since the check never finishes it.
    const bool split = morphel::FnSplit(edit.surface()).surfaceCount() > 1;
    if (!checkOnly) edit.finish();
    return split ? SubdivUnweldResult::kSplitIntoParts : SubdivUnweldResult::kConnected;
}

}  // namespace

SubdivUnweldResult subdivUnweld(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges) {
    return unweld(cage, edges, false);
}

SubdivUnweldResult subdivUnweldCheck(DataCage& cage, const std::vector<skGeom::TopoMeshEdge>& edges) {
    return unweld(cage, edges, true);
}

}  // namespace skVek
