#pragma once

#include <cstdint>

namespace skVek::seam {

/// The values of `AutoStitchParameters::mSeamStyle`.
enum Style : std::int32_t { kFrench = 1, kStripsAlone = 2, kBaseball = 3, kDeck = 4, kStitchesAlone = 5 };

}  // namespace skVek::seam
