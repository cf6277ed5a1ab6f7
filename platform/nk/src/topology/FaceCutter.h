#pragma once

#include <nk/Spline.h>

#include <unordered_map>
#include <vector>

namespace nk {

/// Lays cuts into the edge rings of one face, and then sorts the rings into faces. It works in (u, v) alone.
/// From the first `insert` until `finish` the face's boundary records are out of date.
///
/// Only the loops that come near the cuts take part: each of the others is kept whole, as the hole or outline that its
/// type says, so that a cut costs no more than a box test for every loop that it does not meet.
class FaceCutter {
public:
    /// Parameter points closer than `tolerance` coincide. Every cut lies within `reach`.
    FaceCutter(nk_face* face, double tolerance, const Box& reach);

    /// The stretches of the cutter that run through the inside of the face, from one meeting with an edge to the next.
    /// Ask before the first `insert`.
    std::vector<Interval> stretchesInside(const Spline& cutter) const;

    /// Where a cut that ends at `uv` will join the rings; an edge that passes there is divided.
    Vec2 anchor(Vec2 uv);
    /// Adds two partnered edges along a stretch whose ends are anchored.
    void insert(const Spline& pcurve, const Spline& model);

    /// Gives each anticlockwise ring a face, with the other rings that it surrounds. Returns how many faces are new.
    int finish();

private:
    struct Edge {
        nk_tedge* record;
        std::vector<Spline> pcurve;
        Box box;

        explicit Edge(nk_tedge* edge);
        Vec3 start() const { return pcurve.front().startPoint(); }
        Vec3 end() const { return pcurve.back().endPoint(); }
    };

    /// A loop that no cut comes near, and where it stood among the edges.
    struct KeptLoop {
        nk_boundary* boundary;
        Box box;
        std::size_t before;
    };

    void addEdge(nk_tedge* record);
    const Edge& edgeOf(const nk_tedge* record) const;
    /// How far the vertex at the edge's start reaches: the tolerance and the gap to the edge before.
    double vertexRadius(const Edge& edge) const;
    bool startsAt(const Edge& edge, const Vec3& point) const;
    bool nearBoundary(const Vec3& point, double reach) const;
    /// Whether the stretch joins two points of the boundary and keeps so close to it that anchoring its ends could
    /// move it to the other side.
    bool grazesBoundary(const Spline& cutter, Interval range) const;
    void divideEdgesAt(const Vec3& point);
    /// `arriving` runs straight into `leaving` at a free end. If other edges start there, that end is spliced into the
    /// corner that it lies in: the one whose outgoing edge is the next clockwise. `unjoined` offers no corner yet.
    void join(nk_tedge* leaving, nk_tedge* arriving, const nk_tedge* unjoined);

    nk_face* mFace;
    double mTolerance;
    std::vector<Edge> mEdges;
    std::unordered_map<const nk_tedge*, std::size_t> mEdgeIndex;
    std::vector<nk_boundary*> mLoopsInPlay;
    std::vector<KeptLoop> mKeptLoops;
};

}  // namespace nk
