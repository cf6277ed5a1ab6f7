#pragma once

/// Moves references along the links that an edit recorded, onto the chains and indices that now hold their elements.

#include <span>
#include <vector>

#include "morphel/Containers.h"

namespace morphel {

/// The content of `source` now lives in `target`: appended to it when `appendIndex` is set, else continued by it.
/// A link from a surface to itself says that a step left it as it was.
struct AppendLink {
    Surface source;
    Surface target;
    std::uint32_t appendIndex = kNone;
};
using AppendLinks = std::vector<AppendLink>;

/// Gives `kSuccess` when `s` moved, `kUnchanged` when it is where content went, `kNothingDone` without links,
/// `kSurfaceGone` when it does not exist, else `kFailure`.
void remapSurfaceRef(Outcome& outcome, Surface& s, const AppendLinks& links);

/// For `ChainIndexRef` and the five `ElemRef`s. References whose element has vanished become null and go to the end.
template <class Ref>
void remapRefs(Outcome& outcome, Ref* refs, std::size_t count, const AppendLinks& links);
inline constexpr auto remapChainIndexRefs = remapRefs<ChainIndexRef>;
inline constexpr auto remapFaceRefs = remapRefs<FaceRef>;
inline constexpr auto remapLinkRefs = remapRefs<LinkRef>;
inline constexpr auto remapVertRefs = remapRefs<VertRef>;
inline constexpr auto remapGripRefs = remapRefs<GripRef>;
inline constexpr auto remapEdgeRefs = remapRefs<EdgeRef>;

/// The same for a container, which loses the null references.
template <class Ref>
void remapRefContainer(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links);
inline constexpr auto remapChainIndexRefContainer = remapRefContainer<ChainIndexRef>;
inline constexpr auto remapFaceRefContainer = remapRefContainer<FaceRef>;
inline constexpr auto remapLinkRefContainer = remapRefContainer<LinkRef>;
inline constexpr auto remapVertRefContainer = remapRefContainer<VertRef>;
inline constexpr auto remapGripRefContainer = remapRefContainer<GripRef>;
inline constexpr auto remapEdgeRefContainer = remapRefContainer<EdgeRef>;

/// These rebuild a container of `SurfPos`, `IndexedSurfPos` or `BoundaryIsoSeg` in chain order, dropping what has
/// vanished or lies on a chain that no longer exists. Segments on a chain that no link leaves are dropped too.
void remapSurfPositions(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links);
void remapNgonSpokes(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links);
void remapBoundaryIsoSegs(Outcome& outcome, TypelessContainerRef container, const AppendLinks& links);

/// What was added to each `TopoType`'s indices of `source` when it was appended; empty and `kNothingDone` if it was
/// not.
Outcome collectAppendOffsets(const AppendLinks& links, const Surface& source, std::vector<std::uint32_t>& offsets);

}  // namespace morphel
