#pragma once

#include <strata/export.h>

#include <span>
#include <vector>

namespace skGeom {

class CompactMesh;

/// Lists of indices, stored one after the other.
struct IndexLists {
    std::vector<int> starts{0};
    std::vector<int> indices;

    int size() const { return static_cast<int>(starts.size()) - 1; }
    std::span<const int> operator[](int list) const {
        return {indices.data() + starts[list], indices.data() + starts[list + 1]};
    }
    /// The indices added since the last call become a list.
    void closeList() { starts.push_back(static_cast<int>(indices.size())); }
};

/// The triangles around each vertex, in increasing order.
class STRATA_EXPORT MeshAdjTris {
public:
    explicit MeshAdjTris(const CompactMesh& mesh);

    std::span<const int> around(int vertex) const { return mTriangles[vertex]; }
    int numTris(int vertex) const { return static_cast<int>(around(vertex).size()); }
    const int* triIndices(int vertex) const { return around(vertex).data(); }

private:
    IndexLists mTriangles;
};

/// The distinct neighbours of each vertex, in increasing order.
/// A vertex with as many neighbours as triangles is an inner vertex.
class STRATA_EXPORT MeshAdjVertices {
public:
    MeshAdjVertices(const CompactMesh& mesh, const MeshAdjTris& adjacency);

    std::span<const int> around(int vertex) const { return mNeighbours[vertex]; }
    int numVertices(int vertex) const { return static_cast<int>(around(vertex).size()); }

private:
    IndexLists mNeighbours;
};

/// The loops of edges that have one triangle only.
class STRATA_EXPORT MeshBoundaries {
public:
    MeshBoundaries(const CompactMesh& mesh, const MeshAdjTris& adjacency);

    int numBoundaries() const { return mLoops.size(); }
    /// The vertices of a loop, following the triangles' winding; the first is not repeated.
    std::span<const int> boundary(int index) const { return mLoops[index]; }
    const IndexLists& loops() const { return mLoops; }

private:
    IndexLists mLoops;
};

}  // namespace skGeom
