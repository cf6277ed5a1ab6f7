#pragma once

#include <cstdint>

namespace skVek {

/// How an offset along a crossed edge is measured: `kDefault` as a fraction of that edge, `kAlternate` (and any other
/// value) as a distance.
enum SubdivInsertEdgeInsertType : std::uint32_t { kAlternate, kDefault };

}  // namespace skVek
