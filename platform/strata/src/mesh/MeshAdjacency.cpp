/*
 * Builds the neighbourhood tables of a mesh: the triangles around each vertex, the vertices next
 * to each vertex, and the loops along its open edges. The triangle lists come first, since the
 * other two are derived from them. Loops are traced over half-edges: one without a twin in another
 * triangle lies on the boundary, and turning about its end vertex finds the next.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>

#include <algorithm>
#include <numeric>

namespace skGeom {

namespace {

// Lets a triangle such as 5, 5, 7 enter the list of vertex 5 once instead of twice.
bool repeatsEarlierCorner(const int* corners, int k) {
    return std::find(corners, corners + k, corners[k]) != corners + k;
}

/// Half-edge 3t + k runs from corner k of triangle t to the next corner.
class HalfEdges {
public:
    HalfEdges(const CompactMesh& mesh, const MeshAdjTris& adjacency)
        : mCorners(mesh.getTriangles()), mAdjacency(adjacency) {}

    static int next(int edge) { return edge % 3 == 2 ? edge - 2 : edge + 1; }
    int from(int edge) const { return mCorners[edge]; }
    int to(int edge) const { return from(next(edge)); }
    // True where the triangle's three corners are different vertices; their positions are not
    // looked at.
    bool hasArea(int edge) const { return from(edge) != to(edge) && !isCorner(to(next(edge)), edge); }

    /// The half-edge of another triangle between the same vertices, one running backwards for choice; or -1.
    int twin(int edge) const {
        // A triangle with this edge is in the lists of both its vertices, so searching the shorter
        // list is enough.
        const std::span<const int> atStart = mAdjacency.around(from(edge));
        const std::span<const int> atEnd = mAdjacency.around(to(edge));
        int found = -1;
        for (const int triangle : atStart.size() < atEnd.size() ? atStart : atEnd)
            for (int other = 3 * triangle; other < 3 * triangle + 3; ++other) {
                if (other == edge || !isCorner(from(other), edge) || !isCorner(to(other), edge) || !hasArea(other))
                    continue;
                // A half-edge in the opposite direction comes from a triangle wound the same way
                // and is taken at once. One in the same direction is only remembered, in case
                // nothing better turns up.
                if (from(other) == to(edge)) return other;
                found = other;
            }
        return found;
    }

    /// The boundary half-edge after `edge`, found by turning about its end so that loops which touch stay apart.
    /// -1 where the triangles there are wound inconsistently.
    int nextOnBoundary(int edge) const {
        int candidate = next(edge);
        // The number of triangles at the vertex bounds the turn, so it ends even where the
        // triangles close into a full fan.
        for (int turns = mAdjacency.numTris(to(edge)); turns > 0; --turns) {
            const int across = twin(candidate);
            if (across < 0) return candidate;
            // A twin that starts at the same vertex as the candidate belongs to a triangle wound
            // the other way, and its next half-edge would no longer leave from the vertex being
            // turned about.
            if (from(across) != to(candidate)) break;
            candidate = next(across);
        }
        return -1;
    }

private:
    bool isCorner(int vertex, int edge) const { return vertex == from(edge) || vertex == to(edge); }

    const int* mCorners;
    const MeshAdjTris& mAdjacency;
};

}  // namespace

MeshAdjTris::MeshAdjTris(const CompactMesh& mesh) {
    // Both passes must visit the same corners, or the counts would not match the slots filled.
    // Going backwards while filling each list from its end leaves the triangles in ascending
    // order.
    const auto forEachCornerBackwards = [&](auto visit) {
        for (int t = mesh.getNumTriangles() - 1; t >= 0; --t)
            for (int k = 0; k < 3; ++k)
                if (!repeatsEarlierCorner(mesh.getTriangle(t), k)) visit(mesh.getTriangle(t)[k], t);
    };
    std::vector<int>& starts = mTriangles.starts;
    starts.assign(static_cast<std::size_t>(mesh.getNumVertices()) + 1, 0);
    forEachCornerBackwards([&](int vertex, int) { ++starts[vertex]; });
    // The counts become the end of each list, and the filling below moves each end down to its
    // start. Counts 2, 1 with the spare entry 0 become 2, 3, 3 and finish as 0, 2, 3.
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    mTriangles.indices.resize(starts.back());
    forEachCornerBackwards([&](int vertex, int triangle) { mTriangles.indices[--starts[vertex]] = triangle; });
}

MeshAdjVertices::MeshAdjVertices(const CompactMesh& mesh, const MeshAdjTris& adjacency) {
    std::vector<int>& indices = mNeighbours.indices;
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
        for (const int triangle : adjacency.around(vertex))
            for (const int corner : std::span(mesh.getTriangle(triangle), 3))
                if (corner != vertex) indices.push_back(corner);
        // Only the stretch of the current vertex is sorted and thinned; the lists before it stay
        // as they are. A neighbour across an edge shared by two triangles was added twice.
        const auto first = indices.begin() + mNeighbours.starts.back();
        std::sort(first, indices.end());
        indices.erase(std::unique(first, indices.end()), indices.end());
        // Also closed for a vertex without triangles, so that list numbers and vertex numbers stay
        // the same.
        mNeighbours.closeList();
    }
    indices.shrink_to_fit();
}

MeshBoundaries::MeshBoundaries(const CompactMesh& mesh, const MeshAdjTris& adjacency) {
    const HalfEdges edges(mesh, adjacency);
    BitVector walked(3 * mesh.getNumTriangles());
    for (int first = 0; first < walked.size(); ++first) {
        if (walked.test(first) || !edges.hasArea(first) || edges.twin(first) >= 0) continue;
        // Each half-edge adds its start vertex, so the first vertex is not repeated at the end.
        // The walk stops at a half-edge already walked or where nextOnBoundary gives -1, and what
        // it gathered is kept as a loop in both cases.
        for (int edge = first; edge >= 0 && walked.mark(edge); edge = edges.nextOnBoundary(edge))
            mLoops.indices.push_back(edges.from(edge));
        mLoops.closeList();
    }
}

}  // namespace skGeom
