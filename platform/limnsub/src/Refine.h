#pragma once

#include "FlatMesh.h"

namespace skLimn {

/// One Catmull-Clark step. The old vertices keep their numbers. Half-edge h gives quadrilateral h, which starts at
/// the origin of h and runs along h first.
FlatMesh refine(const FlatMesh& mesh);

}  // namespace skLimn
