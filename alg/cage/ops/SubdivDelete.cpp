/*
 * Deletes vertices, edges and faces from a cage and classifies what is left. `subdivDelete` and
 * `subdivDeleteCheck` run the same deletion through `deleteIn`; the check leaves its edit
 * uncommitted, so it can foretell the result.
 */
#include <quillory/SubdivDelete.h>

#include "CageEdit.h"
#include "morphel/Edits.h"

namespace skVek {

namespace {

// The order of the tests decides between overlapping cases: a non-manifold surface in two parts is
// reported as `kNonManifold`. The face count is looked at last, when there are fewer than two
// parts.
SubdivDeletionResult classify(const morphel::Surface& surface) {
    const morphel::SurfaceLock lock(surface);
    if (!lock.isManifold()) return SubdivDeletionResult::kNonManifold;
    if (morphel::FnSplit(surface).surfaceCount() >= 2) return SubdivDeletionResult::kSplitIntoParts;
    return lock.faceCount() != 0 ? SubdivDeletionResult::kConnected : SubdivDeletionResult::kEmpty;
}

SubdivDeletionResult deleteIn(CageEdit& edit, const std::vector<skGeom::TopoMeshVertex>& vertices,
                              const std::vector<skGeom::TopoMeshEdge>& edges,
                              const std::vector<skGeom::TopoMeshFace>& faces) {
    // References of all three kinds are gathered before the one deletion, while the handles still
    // match the surface.
    std::vector<morphel::ChainIndexRef> refs = edit.refs(faces);
    for (const skGeom::TopoMeshEdge edge : edges) refs.push_back(edit.ref(edge));
    for (const skGeom::TopoMeshVertex vertex : vertices) refs.push_back(edit.ref(vertex));
    morphel::FnDelete::deleteTopology(refs, edit.scope());
    return classify(edit.surface());
}

}  // namespace

SubdivDeletionResult subdivDelete(DataCage& cage, const std::vector<skGeom::TopoMeshVertex>& vertices,
                                  const std::vector<skGeom::TopoMeshEdge>& edges,
                                  const std::vector<skGeom::TopoMeshFace>& faces) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    const SubdivDeletionResult result = deleteIn(edit, vertices, edges, faces);
    // Committed whatever the classification, even `kNonManifold` or `kEmpty`; a caller who wants
    // to refuse those has to run the check first.
    edit.commit();
    return result;
}

SubdivDeletionResult subdivDeleteCheck(DataCage& cage, const std::vector<skGeom::TopoMeshVertex>& vertices,
                                       const std::vector<skGeom::TopoMeshEdge>& edges,
                                       const std::vector<skGeom::TopoMeshFace>& faces) {
    CageEdit edit(cage, SubdivTopoManip::Revert);
    return deleteIn(edit, vertices, edges, faces);
}

}  // namespace skVek
