#pragma once

#include <quillory/export.h>
#include <strata/TopoMesh.h>

#include <list>

namespace skVek {

/// The half-edge that goes straight on across the end of `edge`, or across its start when not `forward`. Null where the
/// face has no neighbour on that side.
QUILLORY_EXPORT skGeom::TopoMeshEdge nextEdgeInChain(const skGeom::TopoMeshEdge& edge, bool forward);

/// Walks from `start` through inner vertices of four edges or, when both its ends are on a border, through border
/// vertices of two faces. Adds the edges met, never `start`, at the back of `chain`, or at the front when not
/// `forward`. True when the walk comes round to `start`.
QUILLORY_EXPORT bool buildTopoMeshEdgeChain(const skGeom::TopoMeshEdge& start, bool forward,
                                            std::list<skGeom::TopoMeshEdge>& chain);

}  // namespace skVek
