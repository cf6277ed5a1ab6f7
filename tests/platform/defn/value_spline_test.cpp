/*
 * Builds splines from pairs of parameter and value and checks their order, their limits and what
 * happens at the ends.
 */
#include <defn/ValueSpline.h>
#include <gtest/gtest.h>
#include <nk/flatten.h>

namespace {

using skModeling::ValueSpline;

TEST(ValueSpline, PassesThroughItsPairsWithoutOvershooting) {
    ValueSpline function(1, false);
    EXPECT_FALSE(function.Spline(false));
    function.AddValuePair(0.6, 5);
    EXPECT_NEAR(nk::flatten(function.Spline(false).get()).point(0.1).x, 5, 1e-12);
    function.AddValuePair(0.5, 0.1);
    function.AddValuePair(0.2, 0.2);

    const nk::Spline forwards = nk::flatten(function.Spline(false).get());
    EXPECT_EQ(forwards.domain(), (nk::Interval{0, 1}));
    // The first pair by parameter lies at 0.2, though it was added last, and its value is held
    // back to 0.
    EXPECT_NEAR(forwards.point(0).x, 0.2, 1e-12);
    EXPECT_NEAR(forwards.point(0.5).x, 0.1, 1e-12);
    // Reversed, the parameter 0.4 reads the pair at 1 - 0.4 = 0.6.
    EXPECT_NEAR(nk::flatten(function.Spline(true).get()).point(0.4).x, 5, 1e-12);
    for (int i = 0; i <= 100; ++i) EXPECT_TRUE((nk::Interval{0.1, 5}).contains(forwards.point(i / 100.0).x, 1e-12));
}

TEST(ValueSpline, APeriodicFunctionClosesSmoothly) {
    ValueSpline function(1, true);
    function.AddValuePair(0.25, 1);
    function.AddValuePair(0.75, 3);
    const nk::Spline spline = nk::flatten(function.Spline(false).get());
    // Across the seam, 1 lies midway between 0.75 and 1.25, so the value is the mean of 3 and 1.
    EXPECT_NEAR(spline.point(0).x, 2, 1e-12);
    EXPECT_NEAR(spline.evaluate(0, 1).d1.x, spline.evaluate(1, 1).d1.x, 1e-12);
}

}  // namespace
