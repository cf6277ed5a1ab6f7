#pragma once

#include <strata/export.h>

namespace skUtil {
class Progress;
}

namespace skGeom {

class CompactMesh;

class STRATA_EXPORT MeshRepair {
public:
    /// Joins vertices that coincide exactly, and drops repeated triangles, triangles with a repeated or non-finite
    /// corner, and unused vertices. Only positions and triangles remain. `progress` may be null.
    static void repairAll(CompactMesh& mesh, skUtil::Progress* progress);
};

}  // namespace skGeom
