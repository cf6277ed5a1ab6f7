#pragma once

#include <plinth/Point.h>
#include <quillory/export.h>

#include <utility>
#include <vector>

namespace skVek {

/// Puts tagged points into the order of one open polyline, made by joining the closest pairs first. Fewer than three
/// stay as they are. Time and memory grow with the square of their number.
QUILLORY_EXPORT void sortVertices(std::vector<std::pair<int, skLinear::Point>>& vertices);

}  // namespace skVek
