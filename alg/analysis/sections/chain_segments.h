#pragma once

#include <quillory/MergeSegments.h>

#include <vector>

namespace skVek::analysis {

using IdSequences = std::deque<std::deque<int>>;

/// `MergeSegments` with the id sequences as values. `ids` and `veto` may be null.
void chainSegments(SplineList& splines, IdSequences* ids, const MergeSegments::VertexMergeVeto* veto,
                   const std::deque<skGeom::Segment>& segments, float tolerance);

/// The degree-1 spline through points given as x, y, z each; empty for fewer than two.
skNK::NKSharedHandle<nk_spline> polylineSpline(const std::vector<double>& xyz);

}  // namespace skVek::analysis
