#pragma once

/// Joining and parting vertices, and their symmetric images. A weld collapses the edges between its vertices, drops
/// faces that are left with two sides and closes border edges that come to coincide. Its result may be non-manifold.
/// The history maps each vertex that goes to its survivor. `flags` is reserved.

#include <morphels/types.h>

inline constexpr std::uint8_t morphels_kWeldAtSecond = 0;
inline constexpr std::uint8_t morphels_kWeldAtMidpoint = 2;

/// `b` survives, at the place that `variant` names.
MORPHELS_EXPORT morphels_Code morphels_FnWeld_hWeldVertsSym(morphels_Op* op, morphels_Index a, morphels_Index b,
                                                            std::uint8_t flags, std::uint8_t variant);
/// Welds each cluster of the vertices, in which steps of at most `tolerance` lead from any to any other, at its mean,
/// and closes slits between two of the vertices. The lowest index survives. Finding nothing to weld is a success.
MORPHELS_EXPORT morphels_Code morphels_FnWeld_hWeldCoincidentVerts(morphels_Op* op, double tolerance,
                                                                   morphels_Container verts, std::uint8_t flags);
/// Opens each inner edge into two border edges, and gives each fan of faces that this sets apart a vertex of its own.
MORPHELS_EXPORT bool morphels_FnWeld_unweldSym_EdgeSet(morphels_Op* op, morphels_Container edges);
