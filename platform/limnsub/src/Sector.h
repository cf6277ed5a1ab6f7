#pragma once

#include "FlatMesh.h"

namespace skLimn {

/// The faces round a vertex that can be reached from one of them without crossing a sharp edge.
class Sector {
public:
    /// The sector that holds the face of `edge`, at its origin. `mesh` must outlive it.
    Sector(const FlatMesh& mesh, int edge);

    VertexKind kind() const { return mMesh.kindAt(mEdges.front()); }
    int faceCount() const { return static_cast<int>(mEdges.size()); }
    /// Whether one of its two bounding edges has a face on the other side.
    bool hasCrease() const;
    /// Whether the subdivision rules here are those of a uniform bicubic spline.
    bool isRegular() const;

    /// For a sector of quadrilaterals: where the vertex ends up.
    Vector limitPoint() const;
    /// For a sector of quadrilaterals: the unit normal of the limit surface at the vertex; zero where it has none.
    Vector limitNormal() const;

private:
    /// The vertices round the centre and relative to it. Face i lies between spokes i and i + 1.
    struct Ring {
        std::vector<Vector> spokes;
        std::vector<Vector> diagonals;
    };

    Ring ring() const;

    const FlatMesh& mMesh;
    /// The leaving half-edges, counter-clockwise, from the sharp one if there is one.
    std::vector<int> mEdges;
};

}  // namespace skLimn
