#pragma once

#include <morphels/types.h>

/// A band of quads between two sides, each one run of border edges or one region of faces, which the band replaces.
/// It is set up under one operation and built under another, on an instance of the same content. It makes no images.
///
/// The sides are paired by walking both from their orientation vertex along their orientation edge. At first that is
/// the shortest pairing that suits the windings. Side 0 is A, any other B; its indices are those of its own surface.
struct morphels_FnBridge;

/// The lists hold `morphels_TopoIndex`. Unless `surfaceB` is the surface that `op` edits, it is appended to that.
MORPHELS_EXPORT morphels_FnBridge* morphels_createFnBridge(morphels_Op* op, morphels_Container sideA,
                                                           const morphels_Surface* surfaceB, morphels_Container sideB);
MORPHELS_EXPORT void morphels_destroyFnBridge(morphels_FnBridge* bridge);
/// A failure unless the sides share no edge, have equally many, and are both closed or both open. The other functions
/// need a success.
MORPHELS_EXPORT morphels_Code morphels_FnBridge_statusOutcome(const morphels_FnBridge* bridge);
/// None when both sides are on one surface.
MORPHELS_EXPORT std::uint32_t morphels_FnBridge_appendIndex(const morphels_FnBridge* bridge);

MORPHELS_EXPORT void morphels_FnBridge_setNumSegments(morphels_FnBridge* bridge, std::int32_t segments);
/// Right-handed turns about the line from A to B. The pairing of closed sides shifts by the nearest number of edges.
MORPHELS_EXPORT void morphels_FnBridge_setRotations(morphels_FnBridge* bridge, double turns);
/// Has no effect: a band of several segments never changes the border edges beside it.
MORPHELS_EXPORT void morphels_FnBridge_setCleanBorderBridges(morphels_FnBridge* bridge, bool clean);

MORPHELS_EXPORT bool morphels_FnBridge_alignment_isPeriodic(const morphels_FnBridge* bridge, std::uint32_t side);
MORPHELS_EXPORT morphels_Index morphels_FnBridge_alignment_orientVert(const morphels_FnBridge* bridge,
                                                                      std::uint32_t side);
/// Takes any vertex of a closed side, or an end of an open one.
MORPHELS_EXPORT bool morphels_FnBridge_alignment_setOrientVert(morphels_FnBridge* bridge, std::uint32_t side,
                                                               morphels_Index vert);
MORPHELS_EXPORT morphels_Index morphels_FnBridge_alignment_orientEdge(const morphels_FnBridge* bridge,
                                                                      std::uint32_t side);
/// Reverses the walk round a closed side; false for an open one.
MORPHELS_EXPORT bool morphels_FnBridge_alignment_toggleOrientEdge(morphels_FnBridge* bridge, std::uint32_t side);
/// Add the side's vertices or edges, in the order of the walk, as `morphels_ChainIndexRef` without a chain.
MORPHELS_EXPORT void morphels_FnBridge_alignment_getAlignmentPoints(const morphels_FnBridge* bridge, std::uint32_t side,
                                                                    morphels_Container points);
MORPHELS_EXPORT void morphels_FnBridge_alignment_edges(const morphels_FnBridge* bridge, std::uint32_t side,
                                                       morphels_Container edges);

/// Fails when the pairing goes against the windings. Where a vertex is paired with itself, the band has triangles.
MORPHELS_EXPORT morphels_Code morphels_FnBridge_build(const morphels_FnBridge* bridge, morphels_Op* op);
