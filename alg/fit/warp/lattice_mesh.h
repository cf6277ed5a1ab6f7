#pragma once

#include <quillory/tessNK.h>

namespace skVek {

inline constexpr int kLatticeOctreeCellSize = 16;

/// The coarse tessellation, in one piece, that stands for a lattice's face or hull; null when there is none.
inline sk::Reference<skGeom::CompactMesh> latticeMesh(nk_ob* surfaceOrShell) {
    KPVTessParams params;
    params.setType(KPVTessParams::kAdaptive);
    params.setTolerance(100 * params.getTolerance());
    params.setTessellateShells(true);
    const sk::Reference<KPVPolygon> result = tessNK(surfaceOrShell, params);
    if (!result || result->numPieces() != 1 || !result->getPolygonData()) return {};
    return new skGeom::CompactMesh(*result->getPolygonData()->getMesh());
}

}  // namespace skVek
