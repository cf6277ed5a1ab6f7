#pragma once

// The stretches of a mesh's boundary that the end sections of a band follow.

#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCurve.h>

namespace skVek::collar {

struct BoundaryContext {
    const skGeom::CompactMesh& mesh;
    const skGeom::MeshBoundaries& boundaries;
    double snapTolerance;
};

/// Parameterised by arc length; null when there is none.
using EndCurve = sk::Reference<skGeom::Polyline>;

/// From a place on any boundary, along it for more than `width` or else once round.
EndCurve curveEndCurve(const BoundaryContext& context, const skGeom::MeshCoord& coord, double width, bool forward);

/// The same from a vertex of one boundary at which that has a corner of less than `largestAngle`.
EndCurve boundaryEndCurve(const BoundaryContext& context, int boundary, const skGeom::MeshCoord& coord, double width,
                          bool forward, double largestAngle);

}  // namespace skVek::collar
