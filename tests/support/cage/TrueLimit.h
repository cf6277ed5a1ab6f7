#pragma once

#include <strata/TopoMesh.h>

#include <vector>

namespace fixtures {

/// A point of the limit surface on the quarter of a face, in the parameters of `LimitPatches::point`.
struct LimitSample {
    double s;
    double t;
    skLinear::Point point;
};

/// Exact limit points on the quarter at the start of `corner`, in rings that close in on that corner and on the face's
/// centre down to 2^-21 of an edge. They come from the subdivision rules alone and share no code with the library.
std::vector<LimitSample> trueLimitSamples(const skGeom::TopoMesh& mesh, skGeom::TopoMeshEdge corner);

}  // namespace fixtures
