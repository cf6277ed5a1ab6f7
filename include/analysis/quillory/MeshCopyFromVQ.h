#pragma once

// Display data as triangle meshes, which the caller deletes. Quads and polygons become fans. Normals come out of unit
// length, and are all turned round when most of them oppose their triangles.

#include <defn/display_records.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>

namespace skVek {

/// One patch; without `keepWinding` its faces are reversed. Null for null.
QUILLORY_EXPORT skGeom::CompactMesh* meshCopyFromVQ(const VQ_Polygons* polygons, bool keepWinding);

/// All patches of a list, in order; null when there is none. Normals and UVs are kept when every patch has them.
QUILLORY_EXPORT skGeom::CompactMesh* meshCopyFromVQ(const VQ_Surface* surfaces);

}  // namespace skVek
