#pragma once

#include <array>

#include "FlatMesh.h"

namespace skLimn {

/// One Catmull-Clark step. The old vertices keep their numbers. Half-edge h gives quadrilateral h, which starts at
/// the origin of h and runs along h first.
FlatMesh refine(const FlatMesh& mesh);

/// The same step with the quadrilaterals worked out on demand, for a caller that stores them in another form.
struct Refinement {
    /// `mesh` must outlive it.
    explicit Refinement(const FlatMesh& mesh);

    std::array<FlatMesh::HalfEdge, 4> quad(int edge) const;

    const FlatMesh& coarse;
    /// Only the vertices.
    FlatMesh fine;
    /// The new vertex on each coarse half-edge.
    std::vector<int> edgePoints;
};

}  // namespace skLimn
