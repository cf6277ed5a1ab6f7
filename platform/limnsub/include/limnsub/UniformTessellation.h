#pragma once

#include <limnsub/export.h>
#include <strata/TopoMesh.h>

#include <vector>

namespace skLimn {

/// A new mesh: `mesh` after `level` Catmull-Clark steps, or its copy for a level below 1. The first vertices are the
/// images of the mesh's own, in order. `creases` names either half of each sharp edge; boundaries are sharp too, and
/// the corners of a sheet stay in place. Empty when the result would have 2^31 half-edges or more.
LIMNSUB_EXPORT sk::Reference<skGeom::TopoMesh> uniformTessellation(const skGeom::TopoMesh& mesh,
                                                                   const std::vector<skGeom::TopoMeshEdge>& creases,
                                                                   int level);

}  // namespace skLimn
