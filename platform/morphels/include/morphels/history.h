#pragma once

/// What became of a surface's elements in the edits of an instance of it.

#include <morphels/types.h>

struct morphels_FnHistory;

/// Null unless both chains exist.
MORPHELS_EXPORT morphels_FnHistory* morphels_createFnHistory(morphels_Chain* source, morphels_Chain* target);
MORPHELS_EXPORT void morphels_destroyFnHistory(morphels_FnHistory* history);
/// The elements that were renumbered or merged into another, as groups [type, (from, to)..., none]; no group is empty.
MORPHELS_EXPORT bool morphels_FnHistory_getTopoTopoMap(const morphels_FnHistory* history, morphels_Index* buffer,
                                                       std::uint64_t capacity, std::uint64_t* count);
/// What the target's edits made, in that order. What they appended does not count.
MORPHELS_EXPORT bool morphels_FnHistory_getNewFaces(const morphels_FnHistory* history, morphels_Index* buffer,
                                                    std::uint64_t capacity, std::uint64_t* count);
MORPHELS_EXPORT bool morphels_FnHistory_getNewVerts(const morphels_FnHistory* history, morphels_Index* buffer,
                                                    std::uint64_t capacity, std::uint64_t* count);
/// Of the new vertices, those along the way of `cutSurface`, in its order, and not those of its symmetric images.
MORPHELS_EXPORT bool morphels_FnHistory_getCutVerts(const morphels_FnHistory* history, morphels_Index* buffer,
                                                    std::uint64_t capacity, std::uint64_t* count);

/// Carries a list of `morphels_SurfPos` on split edges onto the half that now holds each. One at a split becomes the
/// new vertex with `toVerts`, and otherwise the end of the first half.
MORPHELS_EXPORT morphels_Code morphels_SurfPosPool_update(morphels_Chain* source, morphels_Chain* target,
                                                          morphels_Container positions, bool toVerts);
/// Moves a list of `morphels_BoundaryIsoSeg` onto `target`, dropping those whose edge is no longer on a border.
MORPHELS_EXPORT morphels_Code morphels_Boundary_updateIsoSegs(morphels_Chain* source, morphels_Chain* target,
                                                              morphels_Container segments);
