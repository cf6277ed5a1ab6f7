#pragma once

#include <quillory/tessNK.h>
#include <strata/CompactMesh.h>
#include <strata/MeshCoord.h>

#include <cmath>
#include <limits>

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

/// How far a place on a mesh may lie from where it would with unrounded corners. Each corner is a float within half a
/// unit in its last place of the point it stands for, so the place strays by at most half a float's relative precision
/// of the blend of the corners' distances from the origin; this allows twice that.
inline double floatReach(const skGeom::CompactMesh& mesh, const skGeom::MeshCoord& coord) {
    const int* corners = mesh.getTriangle(coord.triangle);
    double blend = 0;
    for (int k = 0; k < 3; ++k)
        blend += std::abs(coord.weights[k]) * skGeom::vectorAt(mesh.getVertices(), corners[k]).length();
    return std::numeric_limits<float>::epsilon() * blend;
}

}  // namespace skVek
