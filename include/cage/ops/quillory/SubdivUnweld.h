#pragma once

#include <defn/SubdivControlCage.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

enum class SubdivUnweldResult {
    /// No edges, a stale one, or a result that is not manifold. The cage is unchanged.
    kFailed,
    kConnected,
    /// The cage has more than one part afterwards.
    kSplitIntoParts,
};

/// Opens the cage along the edges and their symmetric images, and commits. A lone inner edge becomes a slit between its
/// two vertices; a border edge stays as it is.
QUILLORY_EXPORT SubdivUnweldResult subdivUnweld(skVom::SubdivControlCage& cage,
                                                const std::vector<skGeom::TopoMeshEdge>& edges);
/// What `subdivUnweld` would give, without changing the cage.
QUILLORY_EXPORT SubdivUnweldResult subdivUnweldCheck(skVom::SubdivControlCage& cage,
                                                     const std::vector<skGeom::TopoMeshEdge>& edges);

}  // namespace skVek
