#pragma once

#include <morphels/bridge.h>

#include <array>

#include "morphel/RefTracker.h"

namespace morphel {

/// One bridge between two sides: `create` it, adjust the alignment, then `build`. Side 0 is A, any other B.
/// Unless `create` has made a function object, the queries give false, null or nothing, and the setters do nothing.
class FnBridge {
public:
    /// Each side is edges alone or faces alone, on one chain. Two empty sides give `kNothingDone`.
    Outcome create(RefArray sideA, RefArray sideB, RefTracker scope);
    /// Records links from both sides' chains to the one that holds the bridge.
    Outcome build(RefTracker scope);

    void setShape(int segments, double turns);

    bool isPeriodic(int side) const;
    VertRef orientVert(int side) const;
    EdgeRef orientEdge(int side) const;
    bool setOrientVert(int side, std::uint32_t vert);
    bool toggleOrientEdge(int side);
    std::vector<ChainIndexRef> alignmentPoints(int side) const;
    std::vector<ChainIndexRef> alignmentEdges(int side) const;

private:
    using ListQuery = void (*)(const morphels_FnBridge*, std::uint32_t, morphels_Container);

    const Surface& chainOf(int side) const { return side == 0 ? sideA_ : sideB_; }
    std::vector<ChainIndexRef> list(ListQuery query, int side) const;
    Outcome createOnChains(RefArray sideA, RefArray sideB, RefTracker& scope);
    /// Records that side B's own chain, if it has one, was appended to `target`.
    void linkSideB(RefTracker& scope, const Surface& target) const;

    Surface sideA_;
    Surface sideB_;
    /// The instance that `create` edited.
    Surface target_;
    UniqueHandle<morphels_FnBridge, morphels_destroyFnBridge> handle_;
};

}  // namespace morphel
