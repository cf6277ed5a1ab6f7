#pragma once

#include <morphels/insert.h>

#include "morphel/RefTracker.h"

namespace morphel {

/// Replaces edges, faces and grips by the edge loops through those edges. A failure leaves the list as it was.
Outcome selectLoop(std::vector<ChainIndexRef>& refs);

/// The kernel's function object that cuts a path beside selected edges, or across a ring of them.
class FnInsertEdge {
public:
    /// `kNothingDone` for an empty list, `kMismatchedRefs` for one on several surfaces.
    Outcome setSelection(RefArray edges);

    /// The edges that a cut on that side of the selection crosses; none without a selection.
    std::vector<std::uint32_t> posEdges() const { return list(morphels_FnInsertEdge_posEdges); }
    std::vector<std::uint32_t> negEdges() const { return list(morphels_FnInsertEdge_negEdges); }

    /// The runner, which edits the selection's surface. `kNoFunctionObject` without a selection, and with `rangeCheck`
    /// `kInvalidArgument` for an offset that is not between -1 and 1.
    Outcome performInsertion(bool rangeCheck, bool bothSides, bool relative, double offset, RefTracker scope);
    /// The edges along the cut, on the edited surface.
    std::vector<std::uint32_t> getNewEdges() const { return list(morphels_FnInsertEdge_getNewEdges); }

private:
    std::vector<std::uint32_t> list(void (*query)(const morphels_FnInsertEdge*, morphels_Container)) const;

    UniqueHandle<morphels_FnInsertEdge, morphels_destroyFnInsertEdge> function_;
    Surface surface_;
};

}  // namespace morphel
