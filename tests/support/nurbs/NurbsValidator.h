#pragma once

// The structural invariants of the kernel's records: node counts and links, which nodes have control points, equal
// knots joined and shared along grid lines, and, where the knots are truly periodic, the overlap.

#include <gtest/gtest.h>
#include <nk/records.h>

namespace fixtures {

testing::AssertionResult isValid(const nk_spline* spline);
testing::AssertionResult isValid(const nk_surface* surface);
testing::AssertionResult isValid(const nk_curve* curve);

}  // namespace fixtures
