#pragma once

// Growing a region from the seed's triangle, which always belongs to it, through shared vertices into the triangles
// that pass a test. The region is added to the mesh's selection, or with `subtract` taken from it. The selection is
// then closed: the corners of its triangles are selected, and so is every triangle with three selected corners.
// A seed that is not on the mesh changes nothing.

#include <plinth/Matrix.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCoord.h>

namespace skVek {

/// Triangles whose three vertices have a value of at least 0.5.
QUILLORY_EXPORT void meshSelectMinRadius(skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                                         const skGeom::MeshCoord& seed, const float* values, bool subtract);

/// Triangles whose normal is less than `degrees` from the seed's. Gives the mesh triangle normals if it has none.
QUILLORY_EXPORT void meshSelectNormalAngle(skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                                           const skGeom::MeshCoord& seed, double degrees, bool subtract);

/// Triangles whose three vertices project into the 16-gon of that radius around the screen point (x, y).
QUILLORY_EXPORT void meshSelectPickRadius(skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                                          const skGeom::MeshCoord& seed, const skLinear::ProjMatrix& projection, int x,
                                          int y, double radius, bool subtract);

}  // namespace skVek
