/*
 * Compares the crossings found between curves, and of a curve with itself, with points known from
 * geometry. Shapes go through intersect or selfIntersect, and expectPoints matches the resulting
 * list entry by entry. That list follows the parameter of the first curve, so swapping the
 * arguments can reorder it without changing its length.
 */
#include <gmock/gmock.h>
#include <nk/fitter.h>
#include <nk/intersect_curves.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

#include "NurbsFixtures.h"

using namespace fixtures;
using namespace nk;

namespace {

// The size check keeps the index in range, but an ASSERT leaves this helper alone and the calling
// test goes on.
void expectPoints(const std::vector<Crossing>& found, const std::vector<Vec3>& expected, double tolerance) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(isNear(found[i].point, expected[i], tolerance));
}

Spline moved(Spline spline, const Vec3& offset) {
    for (int i = 0; i < spline.count(); ++i) spline.setCv(i, spline.cv(i) + offset);
    return spline;
}

}  // namespace

TEST(CurveIntersection, ReportsEachCrossingAndTouchOfACircleOnce) {
    const double h = std::sqrt(0.75);
    // Points are listed as a walk round the circle from (1, 0) meets them: the chord gives (h,
    // 0.5) at 30 degrees, then (-h, 0.5) at 150. The two near misses have gaps of 2e-6 and 3e-6,
    // just over the 1e-6 tolerance.
    const struct {
        const char* name;
        Spline other;
        std::vector<Vec3> points;
    } cases[] = {
        {"chord", line({-2, 0.5}, {2, 0.5}), {{h, 0.5}, {-h, 0.5}}},
        {"through the seam and a knot", line({-2, 0}, {2, 0}), {{1, 0}, {-1, 0}}},
        {"tangent at a knot", line({-2, 1}, {2, 1}), {{0, 1}}},
        {"tangent at the seam", line({1, -1}, {1, 2}), {{1, 0}}},
        {"tangent inside a span", line({1.4, 0.2}, {-1, 2}), {{0.6, 0.8}}},
        {"tangent circle inside", circle(0.9, {0.06, 0.08}), {{0.6, 0.8}}},
        {"near miss", line({-2, 1 + 2e-6}, {2, 1 + 2e-6}), {}},
        {"concentric", circle(1 + 3e-6), {}},
        {"end touch", line({0, 0}, {0.6, -0.8}), {{0.6, -0.8}}},
        {"piercing the plane", line({0.6, 0.8, -1}, {0.6, 0.8, 2}), {{0.6, 0.8}}},
        {"skew", line({-2, 0.5, 0.1}, {2, 0.5, -0.1}), {}},
        {"two circles", circle(1, {1, 0}), {{0.5, h}, {0.5, -h}}},
    };
    for (const auto& each : cases) {
        for (const Vec3 offset : {Vec3{}, Vec3{1000, -2000, 0}}) {
            SCOPED_TRACE(each.name);
            std::vector<Crossing> found = intersect(moved(circle(), offset), moved(each.other, offset), 1e-6);
            for (Crossing& crossing : found) crossing.point -= offset;
            // A tangency is located only to the square root of the rounding, which grows with the coordinates.
            expectPoints(found, each.points, 1e-6 * std::sqrt(1 + norm(offset)));
            EXPECT_EQ(intersect(moved(each.other, offset), moved(circle(), offset), 1e-6).size(), each.points.size());
            const PiecedCurve pieced({moved(circle(), offset)});
            EXPECT_EQ(intersect(pieced, PiecedCurve({moved(each.other, offset)}), 1e-6).size(), each.points.size());
        }
    }
}

TEST(CurveIntersection, FindsCrossingsAtVerySmallAngles) {
    // A round hole looks like this in the parameters of a long, thin tube.
    for (const double height : {1e2, 1e3, 1e4}) {
        Spline ellipse = circle();
        // Scaling the control points and leaving the weights alone turns the circle into an exact
        // ellipse. At height 1e4 and x = 0.5 its slope is about 5.8e4, so it meets the vertical
        // line at roughly 1.7e-5 radians.
        for (int i = 0; i < ellipse.count(); ++i)
            ellipse.setCv(i, {0.1 * ellipse.cv(i).x, height * ellipse.cv(i).y, 0});
        for (double x = -0.995; x < 1; x += 0.03) {
            const double y = height * std::sqrt(1 - x * x);
            expectPoints(intersect(line({0.1 * x, -3 * height}, {0.1 * x, 2 * height}), ellipse, 1e-6),
                         {{0.1 * x, -y}, {0.1 * x, y}}, 1e-8 * height);
        }
    }
}

TEST(CurveIntersection, AnEndTouchHasExactlyTheEndsParameter) {
    // The second line stops 5e-7 above the first, inside the 1e-6 tolerance, so its end counts as
    // a touch. Its parameter must then be the domain bound 0.7 itself, without rounding.
    const auto found = intersect(line({0, 0}, {1, 0}), line({0.3, 1}, {0.3, 5e-7}, {0.1, 0.7}), 1e-6);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].t1, 0.3, 1e-14);
    EXPECT_EQ(found[0].t2, 0.7);
}

TEST(CurveIntersection, ReportsAnOverlapByItsEnds) {
    const Spline part = restricted(circle(), {0.3, 2.6});
    const Spline approximation =
        fitCurve([&](double t) { return part.point(t); }, {{.domain = part.domain(), .breaks = {1, 2}}, 2e-7})->spline;
    // The circle is the first argument, so the overlap's start and end keep their order even for
    // the arc that runs backwards.
    for (const Spline& other : {part, reversed(elevated(part, 3)), approximation}) {
        const auto found = intersect(circle(), other, 1e-6);
        expectPoints(found, {part.startPoint(), part.endPoint()}, 1e-12);
        EXPECT_THAT(found, testing::ElementsAre(testing::Field(&Crossing::kind, NK_OVERLAP_START),
                                                testing::Field(&Crossing::kind, NK_OVERLAP_END)));
    }
    expectPoints(intersect(circle(), circle(), 1e-6), {{1, 0}, {1, 0}}, 0);
    // The polyline comes down to (1, 0), lies on the line as far as (2, 0) and later crosses it at
    // (3, 0): an overlap and a crossing give three entries.
    expectPoints(intersect(line({0, 0}, {4, 0}), polyline({{1, 1}, {1, 0}, {2, 0}, {3, 1}, {3, -1}}), 1e-6),
                 {{1, 0}, {2, 0}, {3, 0}}, 1e-14);
}

TEST(CurveIntersection, FindsEverySignChangeAlongALine) {
    const Spline curve = withDimension(wavyCurve(5, 40, NK_PERIODIC, true), 2);
    for (int k = 0; k < 60; ++k) {
        const Vec3 along{std::cos(0.7 * k), std::sin(0.7 * k)}, across{-along.y, along.x};
        const double offset = 2.6 + 0.01 * k;
        std::size_t changes = 0;
        // Steps of 0.02 over the 40 spans count how often the curve changes sides of the cutter,
        // an expected number that does not depend on the intersector.
        for (int i = 0; i < 2000; ++i)
            changes +=
                (dot(curve.point(i / 50.0), across) > offset) != (dot(curve.point((i + 1) / 50.0), across) > offset);
        const Spline cutter = line(offset * across - 9 * along, offset * across + 9 * along);
        const auto found = intersect(curve, cutter, 1e-9);
        EXPECT_EQ(found.size(), changes) << k;
        for (const Crossing& crossing : found)
            EXPECT_TRUE(isNear(curve.point(crossing.t1), cutter.point(crossing.t2), 1e-12));
    }
}

TEST(SelfIntersection, FindsLoopsButNotJoints) {
    // Joints and closing seams give nothing, but a later segment through the start point counts,
    // and so does an end resting on an earlier segment. For the Bezier loop x = (2t - 1)(1 - 7t(1
    // - t)), so it crosses itself where t(1 - t) = 1/7, at height 3t(1 - t) = 3/7.
    const struct {
        Spline curve;
        std::vector<Vec3> points;
    } cases[] = {
        {circle(), {}},
        {periodicCubic(), {}},
        {polyline({{0, 0}, {1, 0}, {1, 0}, {0, 0.01}}), {}},
        {polyline({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}), {{1, 1}}},
        {polyline({{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, 0}}), {{0, 0}}},
        {polyline({{0, 0}, {2, 0}, {1, 1}, {1, 0}}), {{1, 0}}},
        {bezier({{-1, 0}, {2, 1}, {-2, 1}, {1, 0}}), {{0, 3.0 / 7}}},
    };
    for (const auto& each : cases) expectPoints(selfIntersect({&each.curve, 1}, 1e-6), each.points, 1e-12);

    const auto curve = curveRecord(cases[3].curve);
    const Owned<nk_ccxh> header(nk_bld_ccxh(curve.get(), nullptr, nullptr));
    ASSERT_EQ(nk_x_crv_self(header.get()), 1);
    // A polyline spends one unit of parameter per segment, so the middles of the first and third
    // are 0.5 and 2.5.
    EXPECT_NEAR(header->first->t1, 0.5, 1e-14);
    EXPECT_NEAR(header->first->t2, 2.5, 1e-14);
}

TEST(CurveIntersection, IsNotHeldByAnEndWhereTheCurveStandsStill) {
    const Vec3 points[] = {{0, 0}, {0, 0}, {1, 0.02}, {1.2, 0}};
    // The first two control points coincide, so the derivative at t = 0 is zero and t = 0.01 lies
    // about 0.0012 from the start. A search that settles on that end would miss the crossing close
    // by.
    const Spline curve(Basis::bezier(3), points, std::vector{0.5, 0.5, 2.0, 0.5});
    for (int k = 1; k < 40; ++k) {
        const Vec3 through = curve.point(0.01 * k), along{std::cos(0.5 + 0.05 * k), std::sin(0.5 + 0.05 * k)};
        expectPoints(intersect(curve, line(through - along, through + 3 * along), 1e-9), {through}, 1e-12);
    }
}
