#pragma once

#include <vector>

namespace skGeom {

/// The contiguous array that mesh records are made of.
template <class T>
using Array = std::vector<T>;

}  // namespace skGeom
