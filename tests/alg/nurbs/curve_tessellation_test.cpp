/*
 * Turns curves into chords and checks both the error and the number of points. Some tests measure
 * the distance to the true curve, others compare the count with the fewest chords a circle can do
 * with or with a fixed limit on segments. The rest cover the output containers, odd tolerances and
 * building a spline from plain coordinates.
 */
#include <gmock/gmock.h>
#include <nk/closest.h>
#include <nk/queries.h>
#include <quillory/tessCurve.h>

#include "NurbsFixtures.h"

using namespace fixtures;
using nk::Vec3;

namespace {

TEST(CurveTessellation, StaysWithinTheToleranceWithoutWaste) {
    // A circle of radius 10 needs 71 chords for a sag of 0.01, hence 72 points. At tolerance 5
    // three chords would do, yet 37 points are asked for, so a coarse tolerance does not decide
    // alone. The third curve crosses its own chord at the middle parameter, so a test of the
    // midpoint alone would call it straight. The fourth has zero speed at its middle. The polyline
    // keeps its vertex that is only 0.001 off the line.
    const struct {
        nk::Spline curve;
        double tolerance;
        int fewest, most;
    } cases[] = {{circle(10), 0.01, 72, 80},
                 {circle(10), 5, 37, 42},
                 {bezier({{0, 0, 0}, {1, 0.1, 0}, {2, -0.1, 0}, {3, 0, 0}}), 0.02, 3, 6},
                 {bezier({{0, 0, 0}, {3, 3, 0}, {0, 3, 0}, {3, 0, 0}}), 1e-3, 20, 120},
                 {wavyCurve(5, 9, NK_PERIODIC, true), 1e-3, 30, 400},
                 {polyline({{0, 0, 0}, {1, 0, 0}, {2, 0.001, 0}, {2, 5, 0}}), 0.1, 4, 4}};
    for (const auto& [curve, tolerance, fewest, most] : cases) {
        // The caller owns the returned spline.
        const nk::Owned<nk_spline> chords(skVek::tessCrvToDeg1(record(curve).get(), tolerance));
        const nk::Spline line = nk::flatten(chords.get());
        EXPECT_EQ(line.degree(), 1);
        EXPECT_GE(line.count(), fewest);
        EXPECT_LE(line.count(), most);
        EXPECT_TRUE(isNear(line.startPoint(), curve.startPoint(), 1e-12));
        for (int k = 0; k <= 1000; ++k)
            ASSERT_LE(nk::closestPoint(line, curve.point(curve.domain().at(k / 1000.0))).distance, tolerance);
    }
}

TEST(CurveTessellation, KeepsAFineToleranceInDoublePoints) {
    // A chord of sag s spans 2 acos(1 - s / r) of a circle of radius r.
    const auto fewestPoints = [](double radius, double sag) {
        return 1 + static_cast<std::size_t>(std::ceil(nk::kPi / std::acos(1 - sag / radius)));
    };
    for (const Vec3& centre : {Vec3{}, Vec3{1e5, -2e4, 3e4}})
        for (const auto& [radius, tolerance] : {std::pair{10.0, 1e-6}, {10.0, 1e-7}, {0.1, 1e-8}}) {
            sk::vector<double> points;
            ASSERT_TRUE(skVek::tessCrvToPoints(record(circle(radius, centre)).get(), points, tolerance));
            // Three doubles are stored per point.
            const std::size_t count = points.size() / 3;
            EXPECT_GE(count, fewestPoints(radius, tolerance));
            EXPECT_LE(count, 1.3 * fewestPoints(radius, tolerance));
            double sag = 0;
            for (std::size_t k = 1; k < count; ++k) {
                // A chord of a circle is farthest from its arc at the middle, so one distance per
                // chord gives the exact sag.
                const Vec3 middle = 0.5 * (Vec3::load(&points[3 * k - 3]) + Vec3::load(&points[3 * k]));
                sag = std::max(sag, radius - distance(middle, centre));
            }
            // Coordinates 1e5 out round by 1.5e-11.
            EXPECT_LE(sag, tolerance + 1e-15 * norm(centre)) << radius << " at " << centre.x;
        }
}

/// Quadratic arches, each its own smooth part, 0.5 apart, with a kink at each whole parameter.
nk::Spline arches(int count) {
    std::vector<double> breakpoints;
    for (int k = 0; k <= count; ++k) breakpoints.push_back(k);
    // Inner knots are double, which for degree 2 makes the curve pass through a control point
    // there and lets its direction jump. With control points 0.5 apart, x equals the parameter, so
    // kink k lies at (k, 0).
    const nk::Basis basis = nk::Basis::clamped(2, breakpoints, 2);
    std::vector<Vec3> points;
    for (int i = 0; i < basis.count(); ++i) points.push_back({0.5 * i, i % 2 == 1 ? 1.0 : 0.0, 0});
    return nk::Spline(basis, points);
}

TEST(CurveTessellation, StopsAtTheLimitOfSegmentsOverTheWholeCurve) {
    // The tolerances ask for more than the 65536 segments allowed. The circle of radius 1e6 would
    // need about 70000 chords, which is just over the limit.
    const struct {
        nk::Spline curve;
        double tolerance;
    } cases[] = {{circle(10), 1e-12}, {circle(1e6), 1e-3}, {arches(50), 1e-12}, {arches(3), 1e-15}};
    for (const auto& [curve, tolerance] : cases) {
        sk::vector<double> points;
        ASSERT_TRUE(skVek::tessCrvToPoints(record(curve).get(), points, tolerance));
        EXPECT_LE(points.size() / 3, 65537u) << tolerance;
        // Reaching the limit may coarsen the chords but must not cut the curve short, so the last
        // point is still the end.
        EXPECT_TRUE(isNear(Vec3::load(&points[points.size() - 3]), curve.endPoint(), 1e-9));
    }
}

TEST(CurveTessellation, KeepsEveryKinkPastTheLimitOfSegments) {
    // Arches with a kink at each whole parameter, which need far more than the limit together; and more kinks than it.
    const auto zigzag = [](int count) {
        std::vector<Vec3> points;
        for (int k = 0; k <= count; ++k) points.push_back({1.0 * k, k % 2 == 1 ? 1.0 : 0.0, 0});
        return polyline(points);
    };
    // The arches have fewer kinks than the limit, so their total stays under it. The zigzag has
    // more corners than the limit allows segments, and there the corners win: all 100001 points
    // are permitted.
    const struct {
        nk::Spline curve;
        int kinks;
        std::size_t most;
    } cases[] = {{arches(30000), 30000, 65537}, {zigzag(100000), 100000, 100001}};
    for (const auto& [curve, kinks, most] : cases) {
        sk::vector<double> points;
        ASSERT_TRUE(skVek::tessCrvToPoints(record(curve).get(), points, 1e-12));
        EXPECT_LE(points.size() / 3, most) << kinks;
        // The points run along x, so each kink is the first point that reaches its x.
        std::size_t k = 0, missed = 0;
        // The index k is never reset, so the whole search passes over the points once.
        for (int kink = 1; kink < kinks; ++kink) {
            const Vec3 corner = curve.point(kink);
            while (k < points.size() / 3 && points[3 * k] < corner.x - 1e-9) ++k;
            // The test for the end comes first and keeps the load from reading past the last
            // point.
            missed += k == points.size() / 3 || distance(Vec3::load(&points[3 * k]), corner) > 1e-12;
        }
        EXPECT_EQ(missed, 0u) << kinks;
    }
}

TEST(CurveTessellation, FillsEachKindOfOutput) {
    const auto curve = record(circle(2));
    sk::vector<float> floats;
    skGeom::LineStrips strips;
    skGeom::Polyline polyline;
    ASSERT_TRUE(skVek::tessCrvToPoints(curve.get(), floats, 0.01));
    ASSERT_TRUE(skVek::tessCrvToStrips(curve.get(), strips, 0.01));
    ASSERT_TRUE(skVek::tessCrvToPolyline(curve.get(), polyline, 0.01));
    // The three containers must hold the same number of points for the same curve and tolerance.
    EXPECT_EQ(3 * strips.points.size(), floats.size());
    EXPECT_THAT(strips.lengths, testing::ElementsAre(polyline.getNumVertices()));
    for (const auto& [point, t] : polyline.vertices()) EXPECT_TRUE(isNear(nk::toVec(point), circle(2).point(t), 1e-6));

    ASSERT_TRUE(skVek::tessCrvUniformToPolyline(curve.get(), polyline, 5));
    // Five even parameters over [0, 4] put vertex 3 at three quarters of a turn, which is (0, -2)
    // on radius 2.
    EXPECT_TRUE(isNear(nk::toVec(polyline.getVertex(3).point), {0, -2, 0}, 1e-12));
    EXPECT_EQ(polyline.modificationCount(), 1);

    EXPECT_FALSE(skVek::tessCrvToPoints(nullptr, floats, 0.01));
    EXPECT_FALSE(skVek::tessCrvToPolyline(nullptr, polyline, 0.01));
    EXPECT_FALSE(skVek::tessCrvUniformToPolyline(curve.get(), polyline, 1));
    EXPECT_FALSE(skVek::tessCrvToStrips(nullptr, strips, 0.01));
    // The outputs differ on failure: the coordinates and the polyline keep what they held, while
    // the strips are emptied.
    EXPECT_TRUE(!floats.empty() && polyline.getNumVertices() == 5 && strips.points.empty() && strips.lengths.empty());
}

TEST(CurveTessellation, EndsForAnyTolerance) {
    // No chord can meet a tolerance of zero or less, and each comparison with NaN is false, so
    // subdivision needs another reason to stop. More than 900 values means more than 300 points,
    // so such input gives a fine result and not a crude one.
    for (const double tolerance : {0.0, -1.0, 1e-300, std::nan("")}) {
        sk::vector<double> points;
        EXPECT_TRUE(skVek::tessCrvToPoints(record(circle()).get(), points, tolerance));
        EXPECT_GT(points.size(), 900u);
    }
}

TEST(CurveTessellation, BuildsASplineFromWholePointsOnly) {
    // Eleven values make three points, and the two left over are ignored. A single whole point
    // makes no segment, so the second call returns null.
    const nk::Owned<nk_spline> spline(skVek::tessCrvFromPoint(sk::vector<float>{0, 0, 0, 1, 0, 0, 1, 2, 0, 7, 7}));
    EXPECT_EQ(spline->spans, 2);
    EXPECT_TRUE(isNear(nk::flatten(spline.get()).endPoint(), {1, 2, 0}, 0));
    EXPECT_EQ(skVek::tessCrvFromPoint(sk::vector<float>{1, 2, 3, 4}), nullptr);
}

}  // namespace
