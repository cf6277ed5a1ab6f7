#pragma once

// Meshes end up as floats and are joined by position, so that is where their topology has to hold.

#include <nk/tessellate.h>

namespace nk::mesh {

/// Moves points of different ids that would round to the same floats apart, by a few units in the last place: beside a
/// cusp they would otherwise fuse two sheets. Ids are below `idCount`; the `open` ones stay, and may meet.
void keepApartAsFloats(std::span<FaceMesh> meshes, int idCount, const std::vector<bool>& open);

/// Drops the triangles that have two corners at the same floats, and then the vertices that no triangle uses.
/// A face too thin for floats keeps its triangles, so that it is not taken for one that failed.
void dropNullTriangles(FaceMesh& mesh);

}  // namespace nk::mesh
