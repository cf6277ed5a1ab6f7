/*
 * Handles operations on a surface as a whole: building its mesh from flat lists, appending another
 * mesh, and edits such as inverting or renumbering. The two builders end in `fill`, which replaces
 * the mesh only if one could be made. The edits are passed on to the `morphels_Op`, and the index
 * that an append hands out later finds its offsets in the chain's log.
 */
#include <morphels/edits.h>

#include "Handles.h"
#include "Lists.h"
#include "store/Copy.h"
#include "store/Tables.h"

using namespace morphels;

namespace {

morphels_Code fill(morphels_Surface& surface, std::optional<Mesh> mesh) {
    if (!mesh) return morphels_kInvalidArgument;
    // The surface keeps its own behavior version through a rebuild. It must be carried over before
    // the assignment, which overwrites the old mesh.
    mesh->behaviorVersion = surface.mesh.behaviorVersion;
    surface.mesh = *mesh;
    return morphels_kSuccess;
}

}  // namespace

morphels_Code morphels_SimpleMesh_constructMorphel_faces(morphels_Surface* surface, morphels_Container points,
                                                         morphels_Container faceVerts, morphels_Container faceSizes) {
    return fill(*surface, meshFromPolygons(readList<morphels_Point>(points), readList<Index>(faceVerts),
                                           readList<Index>(faceSizes)));
}

morphels_Code morphels_SimpleMesh_constructMorphel_links(morphels_Surface* surface, morphels_Container points,
                                                         morphels_Container faceLinks, morphels_Container linkRecords) {
    const Indices flat = readList<Index>(linkRecords);
    // Each link takes four consecutive numbers, so 8 make two records and 6 are refused. The check
    // also keeps the loop below from reading past the end.
    if (flat.size() % 4 != 0) return morphels_kInvalidArgument;
    Tables tables{readList<morphels_Point>(points), {}, readList<Index>(faceLinks)};
    for (std::size_t i = 0; i < flat.size(); i += 4)
        tables.links.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
    return fill(*surface, meshFromTables(tables));
}

void morphels_FnRepair_prepareForDocument(morphels_Op* op) { op->settle(); }
void morphels_FnRepair_makeSubd(morphels_Op*) {}
void morphels_FnRepair_invertWinding(morphels_Op* op) { op->invertWinding(); }

morphels_Code morphels_FnVersion_updateBehaviorVersion(morphels_Op* op) {
    op->setBehaviorVersion(kCurrentBehaviorVersion);
    return morphels_kSuccess;
}

morphels_Code morphels_FnCombine_append(morphels_Op* op, const morphels_Surface* source, std::uint8_t withReflections,
                                        std::uint32_t* appendIndex) {
    *appendIndex = op->append(source->mesh, withReflections);
    return morphels_kSuccess;
}

bool morphels_FnCombine_getAppendOffsets(morphels_Chain* chain, std::uint32_t appendIndex, morphels_Container offsets) {
    // The chain is tested before its log is read. On failure `offsets` is left untouched.
    if (!morphels_ChainRefData_exists(chain) || appendIndex >= chain->log.appends.size()) return false;
    replaceList<Index>(offsets, chain->log.appends[appendIndex].offsets);
    return true;
}

bool morphels_CFnRemap_suggestCompression(const morphels_Surface* surface) { return hasHoles(surface->mesh); }
void morphels_FnRemap_compressIndices(morphels_Op* op) { op->compress(); }
