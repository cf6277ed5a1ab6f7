#pragma once

#include <optional>

#include "FlatMesh.h"

namespace skLimn {

struct TangentPlane {
    Vector point;
    Vector normal;

    Vector project(const Vector& from) const { return from + normal * dot(point - from, normal); }
};

/// The faces round a vertex that can be reached from one of them without crossing a sharp edge.
class Sector {
public:
    /// The sector that holds the face of `edge`, at its origin. `mesh` must outlive it.
    Sector(const FlatMesh& mesh, int edge);

    VertexKind kind() const { return mMesh.kindAt(mEdges.front()); }
    int faceCount() const { return static_cast<int>(mEdges.size()); }
    /// Whether it goes all the way round the vertex.
    bool isClosed() const { return mMesh.twin(mMesh.prev(mEdges.back())) == mEdges.front(); }
    /// Whether the subdivision rules here are those of a uniform bicubic spline.
    bool isRegular() const;

    /// For a sector of quadrilaterals: where the vertex ends up.
    Vector limitPoint() const;
    /// For a sector of quadrilaterals: the plane in which its patches meet at the vertex. Except at a steep corner, it
    /// holds the tangents of the sharp edges that bound the sector. None for a single face, a closed pair of faces, or
    /// a collapsed ring.
    std::optional<TangentPlane> tangentPlane() const;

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
