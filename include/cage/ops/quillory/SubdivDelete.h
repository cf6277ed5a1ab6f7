#pragma once

#include <defn/SubdivControlCage.h>
#include <quillory/export.h>

#include <cstdint>
#include <vector>

namespace skVek {

/// What a deletion leaves.
enum class SubdivDeletionResult : std::int32_t {
    /// The commit refuses this, so the cage stays as it was.
    kNonManifold = 0,
    kConnected = 1,
    kSplitIntoParts = 2,
    kEmpty = 3,
};

/// Deletes the elements and their symmetric images, and commits. A face leaves a hole. An edge or a vertex dissolves,
/// joining its faces; one that cannot, such as a border edge, stays. If any element is not the cage's, nothing is
/// deleted and the result describes the cage as it is.
QUILLORY_EXPORT SubdivDeletionResult subdivDelete(skVom::SubdivControlCage& cage,
                                                  const std::vector<skGeom::TopoMeshVertex>& vertices,
                                                  const std::vector<skGeom::TopoMeshEdge>& edges,
                                                  const std::vector<skGeom::TopoMeshFace>& faces);
/// What `subdivDelete` would return. The cage does not change.
QUILLORY_EXPORT SubdivDeletionResult subdivDeleteCheck(skVom::SubdivControlCage& cage,
                                                       const std::vector<skGeom::TopoMeshVertex>& vertices,
                                                       const std::vector<skGeom::TopoMeshEdge>& edges,
                                                       const std::vector<skGeom::TopoMeshFace>& faces);

}  // namespace skVek
