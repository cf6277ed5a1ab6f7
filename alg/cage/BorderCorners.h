#pragma once

#include <vector>

#include "morphel/Refs.h"

namespace skVek {

enum class CornerFilter { kAll, kCreased };

/// The border vertices of valence 2, which are the corners of sheets.
std::vector<morphel::ChainIndexRef> borderCorners(const morphel::Surface& surface, CornerFilter filter);

}  // namespace skVek
