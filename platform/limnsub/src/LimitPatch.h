#pragma once

#include "FlatMesh.h"

namespace skLimn {

/// A bicubic spline surface over the unit square, with complete clamped knot vectors; u runs fastest in `points`.
struct LimitPatch {
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    std::vector<Vector> points;
};

/// The patches of face 0 of a mesh that holds every face around it: one for a quadrilateral, else one per corner.
/// Each starts at its corner, with u along the half-edge that leaves it.
std::vector<LimitPatch> limitPatches(const FlatMesh& mesh);

}  // namespace skLimn
