#pragma once

#include <cstdint>

namespace skVek {

/// How an offset along a crossed edge is measured: `kDefault` as a fraction of that edge, `kAlternate` (and any other
/// value) as a distance. A slide is not held at the end of the edge: beyond it, edge flow runs away with the square
/// of the offset, so keep a distance below the length of the shortest crossed edge.
enum SubdivInsertEdgeInsertType : std::uint32_t { kAlternate, kDefault };

}  // namespace skVek
