#pragma once

#include <strata/TopoMeshHandles.h>

#include <vector>

namespace skGeom {

/// The half-edges that leave a vertex, one for each face around it, as a range.
class STRATA_EXPORT TopoMeshEdgeVertexIterator {
public:
    /// With `ordered` they come fan by fan, counter-clockwise, an open fan from its boundary half-edge.
    TopoMeshEdgeVertexIterator(TopoMeshVertex vertex, bool ordered);

    auto begin() const { return mEdges.begin(); }
    auto end() const { return mEdges.end(); }

private:
    std::vector<TopoMeshEdge> mEdges;
};

/// Steps along a boundary from a half-edge without a twin. Where several fans meet it stays within its own.
class STRATA_EXPORT TopoMeshBoundaryIterator {
public:
    explicit TopoMeshBoundaryIterator(TopoMeshEdge boundaryEdge) : mEdge(boundaryEdge) {}

    TopoMeshEdge edge() const { return mEdge; }
    /// Moves to the boundary half-edge that starts where this one ends, and returns it.
    TopoMeshEdge nextEdge();
    /// Moves to the boundary half-edge that ends where this one starts, and returns it.
    TopoMeshEdge prevEdge();

private:
    TopoMeshEdge mEdge;
};

}  // namespace skGeom
