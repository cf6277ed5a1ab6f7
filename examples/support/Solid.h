#pragma once

#include <nk/NKSharedHandle.h>
#include <strata/CompactMesh.h>

#include <vector>

namespace example {

/// Sews the faces, which it takes over. Ends the program unless they form one closed shell.
skNK::NKSharedHandle<nk_shell> stitchSolid(std::vector<skNK::NKSharedHandle<nk_face>>& faces, double tolerance);

/// The volume inside a mesh. Ends the program unless every edge has two triangles, which run against each other.
double volumeOf(const skGeom::CompactMesh& mesh);

}  // namespace example
