#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace nk::mesh {

/// A point of the integer lattice on which every predicate is exact.
struct LatticePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(LatticePoint, LatticePoint) = default;
};

/// An incremental constrained Delaunay triangulation.
///
/// Use it in this order: `insert` the boundary's points, `addBoundary` its segments, `classify`, then `insertInside`
/// and `addCrease` at will. Triangle t owns the half-edges 3t, 3t+1 and 3t+2, counter-clockwise. Vertices 0 to 2 are
/// the corners of an enclosing triangle.
class Triangulation {
public:
    /// No coordinate of an inserted point may be larger in magnitude.
    static constexpr std::int32_t kReach = 1 << 27;
    static constexpr int kEnclosingVertices = 3;
    static constexpr int kNone = -1;

    /// A boundary segment that had to pass through `via`, because it crossed or touched another one there.
    struct Detour {
        int from;
        int to;
        int via;
        int segment;
    };

    Triangulation();

    void reserve(std::size_t vertices);

    /// Returns the vertex at `point`, new or not. The search starts at the vertex `neighbour`.
    int insert(LatticePoint point, int neighbour);

    /// Forces the directed segment into the triangulation; the region lies to its left. Crossings get a vertex and
    /// are listed in `detours`. Returns false when the boundary is tangled beyond repair.
    bool addBoundary(int from, int to, int segment);

    /// Gives each triangle the winding number of the boundary around it.
    void classify();

    /// Returns the new vertex, or `kNone` when `point` is a vertex already, on the boundary or outside it.
    int insertInside(LatticePoint point, int startTriangle);

    /// Keeps an edge between the two vertices from now on, as far as the boundary allows. It may still be divided.
    void addCrease(int from, int to);

    static int next(int halfEdge) { return halfEdge % 3 == 2 ? halfEdge - 2 : halfEdge + 1; }
    static int previous(int halfEdge) { return halfEdge % 3 == 0 ? halfEdge + 2 : halfEdge - 1; }

    int vertexCount() const { return static_cast<int>(mPoints.size()); }
    int triangleCount() const { return static_cast<int>(mFacets.size()); }
    LatticePoint point(int vertex) const { return mPoints[vertex]; }
    int origin(int halfEdge) const { return mSides[halfEdge].origin; }
    int target(int halfEdge) const { return origin(next(halfEdge)); }
    int twin(int halfEdge) const { return mSides[halfEdge].twin; }
    bool isBoundary(int halfEdge) const { return mSides[halfEdge].label >= 0; }
    int segmentOf(int boundaryHalfEdge) const { return mSides[boundaryHalfEdge].label; }
    int winding(int triangle) const { return mFacets[triangle].winding; }
    const std::vector<Detour>& detours() const { return mDetours; }

    /// The triangle at which the last search ended: a good start for one nearby.
    int lastVisited() const { return mLastVisited; }

    /// Whether the triangle was made or changed since `settle` was last called for it.
    bool isFresh(int triangle) const { return mFacets[triangle].fresh; }
    void settle(int triangle) { mFacets[triangle].fresh = false; }

private:
    static constexpr int kFree = -1;
    static constexpr int kCrease = -2;

    struct Side {
        int origin;
        int twin;
        int label = kFree;  ///< `kFree`, `kCrease` or the number of a boundary segment
        int step = 0;       ///< winding number on the left less that on the right
    };
    struct Facet {
        int winding = 0;
        bool fresh = true;
    };
    struct Location {
        enum { kInside, kOnEdge, kOnOrigin } kind;
        int halfEdge;
    };
    struct Constraint {
        int from;
        int to;
        int label;
        int step;
    };
    /// How far a straight line gets: to a vertex on it, or to a constrained half-edge across it.
    struct Passage {
        int reached = kNone;
        int blockedBy = kNone;
    };
    using VertexPair = std::pair<int, int>;

    Location locate(LatticePoint point, int triangle);
    int insertAt(LatticePoint point, Location where);
    void splitTriangle(int triangle, int vertex);
    void splitEdge(int halfEdge, int vertex);
    int addTriangle(int winding);
    void place(int halfEdge, const Side& side);
    void flip(int halfEdge);
    bool wantsFlip(int halfEdge) const;
    int findEdge(VertexPair ends) const;

    Passage trace(int from, int to, std::vector<VertexPair>& crossed) const;
    void clearWay(int from, int to, std::vector<VertexPair>& crossed);
    void restoreDelaunay(std::vector<VertexPair>& suspects);
    void force(const Constraint& constraint, std::vector<VertexPair>& crossed);
    void reroute(const Constraint& constraint, int via, std::vector<Constraint>& pending);
    void resolveCrossing(const Constraint& constraint, int halfEdge, std::vector<Constraint>& pending);

    std::vector<LatticePoint> mPoints;
    std::vector<int> mOutgoing;
    std::vector<Side> mSides;
    std::vector<Facet> mFacets;
    std::vector<Detour> mDetours;
    std::vector<int> mSuspects;
    int mLastVisited = 0;
    std::uint32_t mDice = 1;
};

}  // namespace nk::mesh
