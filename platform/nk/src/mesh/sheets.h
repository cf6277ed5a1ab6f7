#pragma once

#include <nk/tessellate.h>

namespace nk::mesh {

/// Leaves no more than two triangles on any mesh edge that ends on a face's outline, by halving the edge in each
/// surplus pair. Slivers cause such edges, and are too thin to take a point of their surface. The new points are
/// numbered from `nextId` on, which is advanced.
void separateSheets(std::span<FaceMesh> meshes, int& nextId);

}  // namespace nk::mesh
