#pragma once

#include <cmath>

namespace fit {

/// The magnitude up to which the spline classes take a knot difference, weight or parameter for zero.
constexpr double kNegligible = 1e-9;

inline bool isNegligible(double value) { return std::abs(value) <= kNegligible; }

}  // namespace fit
