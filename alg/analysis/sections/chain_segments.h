#pragma once

#include <quillory/MergeSegments.h>

#include <vector>

namespace skVek::analysis {

using IdSequences = std::deque<std::deque<int>>;

/// `MergeSegments` with the id sequences as values. `ids`, `veto` and `starts` may be null; `starts` receives for each
/// spline the segment from which its chain was grown, the first of the chain's in `segments`.
void chainSegments(SplineList& splines, IdSequences* ids, const MergeSegments::VertexMergeVeto* veto,
                   const std::deque<skGeom::Segment>& segments, float tolerance, std::vector<int>* starts = nullptr);

/// The degree-1 spline through points given as x, y, z each; empty for fewer than two.
skNK::NKSharedHandle<nk_spline> polylineSpline(const std::vector<double>& xyz);

}  // namespace skVek::analysis
