/*
 * Checks that curve interpolation meets given points, reproduces known splines and refuses input
 * it cannot use. Each test builds a curve, takes target points from literals or from pointsAt, and
 * passes both to interpolate. That helper converts the curve to an nk_spline, runs
 * MC_spline_interpolate on it and loads the spline back into the same curve. The tests then
 * compare control points or evaluate the curve; they expect a status of 1 on success and 0 on
 * refusal.
 */
#include "near.h"

#include <nk/build.h>
#include <nk/objects.h>
#include <quillory/TsplineCurve.h>
#include <quillory/mc_spline_interpolate.h>

#include <vector>

namespace {

const DoubleVec kKinkedKnots{0, 0, 0, 0, 1, 2, 2, 2, 3, 3, 3, 3};

/// Replaces `curve` by its interpolation of the planar `points`.
int interpolate(TnubCurve& curve, const DoubleVec& points, int type, int* edited = nullptr, int* drop = nullptr) {
    const nk::Owned<nk_spline> spline(curve.makeNKCurve());
    const nk::Owned<nk_cp_list> list(nk_bld_cpl(2, points.length() / 2, points.data()));
    const int result = MC_spline_interpolate(spline.get(), list.get(), edited, drop, type, type);
    // The spline is loaded back even after a status of 0, so the refusal test would see any change
    // made to it.
    curve.setCurve(spline.get());
    return result;
}

DoubleVec pointsAt(const TnubCurve& curve, const DoubleVec& parameters) {
    const TtupleVector points(2, parameters.length());
    for (int i = 0; i < parameters.length(); ++i) points.realPoint(i) = curve.evaluate(parameters[i], 0);
    return points.flat();
}

TnubCurve zigzag(const DoubleVec& knots, int order, int periodic = 0) {
    // Knot count minus order gives the number of control points: 12 knots at order 4 make 8.
    const TtupleVector points(2, knots.length() - order);
    for (int i = 0; i < points.count(); ++i) points.realPoint(i) = DoubleVec{1.0 * i, std::sin(1.0 * i * i)};
    return {TnubBasis(knots, order, periodic), points};
}

}  // namespace

TEST(Interpolation, ClosesAPeriodicCubic) {
    TnubCurve curve(2, 4, 7, 1);
    ASSERT_EQ(interpolate(curve, {1, 0, 0, 1, -1, 0, 0, -1}, 0), 1);
    EXPECT_TRUE(isNear(curve.cvs().flat(), DoubleVec{0, -1, 1, 0, 0, 1, -1, 0, 0, -1, 1, 0, 0, 1} * 1.5));
    // Halfway through a uniform cubic span the weights are 1, 23, 23 and 1 over 48, so x is 1.5 *
    // (23 - 1) / 48 = 0.6875.
    EXPECT_TRUE(isNear(curve.evaluate(3.5, 0), {0.6875, 0.6875}));
}

TEST(Interpolation, ReproducesASplineFromItsOwnPoints) {
    // Index 1 names the distinct knot 1, which is why that case supplies points at 0, 2 and 3
    // only.
    int drop = 1;
    const struct {
        TnubCurve curve;
        DoubleVec parameters;
        int* drop;
    } cases[] = {{zigzag(kKinkedKnots, 4), {0, 1, 2, 3}, nullptr},
                 {zigzag({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, 4), {0, 2, 3}, &drop},
                 {zigzag({0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 3}, 6), {0, 1, 3}, nullptr},
                 {zigzag({0, 0, 1, 3, 3}, 2), {0, 1, 3}, nullptr},
                 {zigzag({-3, -2, -1, 0, 1, 2, 2, 2, 3, 4, 5, 6, 7, 8, 8}, 4, 1), {0, 1, 2, 3, 4, 5, 6}, nullptr}};
    for (const auto& [original, parameters, dropIndex] : cases) {
        TnubCurve curve = original;
        EXPECT_EQ(interpolate(curve, pointsAt(original, parameters), 4, nullptr, dropIndex), 1) << curve.dimension();
        EXPECT_TRUE(isNear(curve.cvs().flat(), original.cvs().flat(), 1e-10)) << curve.dimension();
    }
}

TEST(Interpolation, FollowsEvenPointsOnALineAtEvenSpeed) {
    for (const int type : {0, 1, 3, 6}) {
        TnubCurve curve(2, 4, DoubleVec{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, 0);
        ASSERT_EQ(interpolate(curve, {0, 0, 3, 4, 6, 8, 9, 12}, type), 1);
        EXPECT_TRUE(isNear(curve.evaluate(0.3, 1), {3, 4})) << type;
    }
    // One span of length 2 covers the step (6, 8), so the speed is again (3, 4).
    TnubCurve single(2, 4, DoubleVec{0, 0, 0, 0, 2, 2, 2, 2}, 0);
    ASSERT_EQ(interpolate(single, {0, 0, 6, 8}, 0), 1);
    EXPECT_TRUE(isNear(single.evaluate(2, 1), {3, 4}));
}

TEST(Interpolation, LeavesASegmentWithoutEditsAlone) {
    const TnubCurve original = zigzag({0, 0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 4}, 4);
    TnubCurve curve = original;
    DoubleVec points = pointsAt(original, {0, 1, 2, 2, 2, 3, 4});
    points[11] += 1;
    // Entry 5 is the point at parameter 3, counting the triple knot 2 three times. The call
    // rewrites it to 3, its index among the distinct knots.
    int edited[] = {5, -1};
    ASSERT_EQ(interpolate(curve, points, 0, edited), 1);
    EXPECT_EQ(edited[0], 3);
    EXPECT_TRUE(isNear(pointsAt(curve, {0.5, 1.5}), pointsAt(original, {0.5, 1.5})));
    EXPECT_TRUE(isNear(curve.evaluate(3, 0), points.slice(10, 2)));
}

TEST(Interpolation, RefusesWithoutTouchingTheSpline) {
    // The four distinct knots have indices 0 to 3, so 4 is just out of range.
    int beyond = 4;
    const DoubleVec four{0, 0, 1, 1, 2, 0, 3, 1};
    const struct {
        TnubCurve curve;
        DoubleVec points;
        int type;
        int* drop;
    } cases[] = {{zigzag(kKinkedKnots, 4), four.slice(0, 6), 0, nullptr},
                 {zigzag(kKinkedKnots, 4), four.slice(0, 6), 0, &beyond},
                 {zigzag(kKinkedKnots, 4), four, 2, nullptr},
                 {zigzag({0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3}, 4), four, 0, nullptr},
                 {zigzag({0, 0, 1, 1, 2, 3, 3}, 2), four, 0, nullptr}};
    for (const auto& [original, points, type, drop] : cases) {
        TnubCurve curve = original;
        EXPECT_EQ(interpolate(curve, points, type, nullptr, drop), 0);
        EXPECT_EQ(curve.cvs().flat(), original.cvs().flat());
    }
}
