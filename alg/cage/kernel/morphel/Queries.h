#pragma once

/// Read-only questions about elements. None throws an `Outcome`.

#include <morphels/queries.h>

#include <vector>

#include "morphel/SurfaceLock.h"

namespace morphel {

struct FnTopology {
    /// Adds the groups of edges or of faces, as `type` says, that hang together.
    static Outcome getContiguousSets(RefArray refs, TopoType type, std::vector<std::vector<ChainIndexRef>>& groups);
    /// The edge between two faces or two vertices; null when there is none.
    static EdgeRef getSharedEdge(const ChainIndexRef& a, const ChainIndexRef& b);
};

/// The edges round a set of faces; none, and a failing outcome, unless all are faces of the locked surface.
struct BorderEdgeList {
    BorderEdgeList(const SurfaceLock& lock, RefArray faces);

    TopoTopoMap edges;
    Outcome outcome{Outcome::kNothingDone};
};

struct CFnSelect {
    /// The neighbour to the left (0), right (1), top (2) or bottom (3) under `projection`, 16 doubles that multiply a
    /// row vector. The element itself when it has none; null for a link, a grip, a missing element or another
    /// direction.
    static ChainIndexRef selectScreenNeighbor(const ChainIndexRef& ref, std::uint32_t direction,
                                              const double* projection);
};

/// The frames of a surface's faces, edges, vertices and grips. What cannot be answered is zero.
class FnHull {
public:
    explicit FnHull(const Surface& surface);

    const SurfaceLock& lock() const { return lock_; }
    HPoint normal(const ChainIndexRef& ref) const;
    HPoint u(const ChainIndexRef& ref) const;
    HPoint vertV(VertIndex vert) const;
    /// From now on the U directions of these elements follow that of the first.
    Outcome setSelectionUVNFrameUI(RefArray refs);

private:
    /// With a grip replaced by its vertex; null unless on the locked surface.
    TopoIndex elementOf(const ChainIndexRef& ref) const;

    SurfaceLock lock_;
    UniqueHandle<morphels_FnHull, morphels_destroyFnHull> hull_;
};

}  // namespace morphel
