/*
 * All three getters return the same constant, so changing it moves every tolerance together.
 */
#include <parlo/tolerances.h>

namespace {

constexpr double kConstructionTolerance = 0.001;

}  // namespace

double get_crv_fit_tolerance() { return kConstructionTolerance; }

double get_trim_crv_fit_tolerance() { return kConstructionTolerance; }

double get_max_continuity_gap() { return kConstructionTolerance; }
