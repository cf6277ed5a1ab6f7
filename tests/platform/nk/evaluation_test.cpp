/*
 * Checks evaluation, closest points, arc length and arcs against independent facts: finite
 * differences, dense samples, and the known geometry of circles and spheres. Flat Spline and
 * Surface values often serve as the reference, and record turns them into the linked nodes that
 * the nk_ functions read. A search over those nodes starts at current and may move it, so the hint
 * tests set it again before a search.
 */
#include <nk/ArcLength.h>
#include <nk/closest.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>

#include "NurbsFixtures.h"

#include <cstring>

using namespace fixtures;
using namespace nk;

TEST(Evaluation, CurveDerivativesAreTheSlopesOfTheOrderBelow) {
    for (const int degree : {1, 2, 3, 5, 7}) {
        const Spline spline = wavyCurve(degree, 8, NK_PERIODIC, true);
        const auto nodes = record(spline);
        for (const double t : {0.1, 7.7, 3.6, -0.2, 20.4}) {
            constexpr double h = 1e-5;
            // Derivatives from the nodes are held against central differences of the next lower
            // order from the flat spline. Parameters outside the domain wrap: with 8 spans, -0.2
            // is 7.8 and 20.4 is 4.4.
            const CurvePoint p = *evaluateCurve(nodes.get(), t, 3);
            const CurvePoint above = spline.evaluate(t + h, 2), below = spline.evaluate(t - h, 2);
            EXPECT_TRUE(isNear(p.point, spline.point(spline.domain().wrap(t)), 1e-13));
            EXPECT_TRUE(isNear(p.d1, (above.point - below.point) / (2 * h), 1e-7));
            EXPECT_TRUE(isNear(p.d2, (above.d1 - below.d1) / (2 * h), 1e-6));
            EXPECT_TRUE(isNear(p.d3, (above.d2 - below.d2) / (2 * h), 1e-5));
        }
    }
    // At mid-span a uniform cubic weighs its control points by 1/48, 23/48, 23/48 and 1/48, and
    // 23/48 - 1/48 = 11/24.
    EXPECT_TRUE(isNear(periodicCubic().point(4.5), {-11.0 / 24, 11.0 / 24, 0}, 1e-15));
}

TEST(Evaluation, SurfaceDerivativesAreTheSlopesOfTheOrderBelow) {
    const Surface surface = wavySurface(4, 5, NK_OPEN, true);
    const auto nodes = record(surface);
    constexpr double h = 1e-5;
    for (const Vec2 uv : {Vec2{4.9, 0.1}, Vec2{0.2, 2.8}, Vec2{2.5, 1.5}}) {
        const SurfacePoint p = *evaluateSurface(nodes.get(), uv, 2);
        // The member pointer picks the lower-order vector to difference, so the mixed derivative
        // is checked as the slope of du along v.
        const auto slope = [&](Vec2 step, Vec3 SurfacePoint::*field) {
            return (surface.evaluate(uv + step, 1).*field - surface.evaluate(uv - step, 1).*field) / (2 * h);
        };
        EXPECT_TRUE(isNear(p.du, slope({h, 0}, &SurfacePoint::point), 1e-7));
        EXPECT_TRUE(isNear(p.dv, slope({0, h}, &SurfacePoint::point), 1e-7));
        EXPECT_TRUE(isNear(p.duu, slope({h, 0}, &SurfacePoint::du), 1e-6));
        EXPECT_TRUE(isNear(p.duv, slope({0, h}, &SurfacePoint::du), 1e-6));
        EXPECT_TRUE(isNear(p.dvv, slope({0, h}, &SurfacePoint::dv), 1e-6));
    }
}

TEST(Evaluation, TakesEitherSideOfAKinkFromAnyHintInAnyDimension) {
    const double points[] = {0, 0, 0, 0, 1, 1, 0, 0, 0, 3, 1, 1, 0, 0, 2};
    const Owned<nk_spline> spline(nk_bs_array(1, 2, 0, 0, points, 5, nullptr, nullptr));
    double point[5], left[5], right[5];
    // Starting at the tail forces the search to walk back. The fifth coordinate goes 1, 3, 2, so
    // at t = 1 its value is 3 and its slope is 2 on the left and -1 on the right.
    spline->current = tailOf(*spline);
    ASSERT_EQ(nk_evalb1_2(1, spline.get(), point, left, nullptr), 0);
    ASSERT_EQ(nk_eval1_2(1, spline.get(), point, right, nullptr), 0);
    EXPECT_EQ(point[4], 3);
    EXPECT_EQ(left[4], 2);
    EXPECT_EQ(right[4], -1);
    EXPECT_NE(nk_eval1_0(NAN, spline.get(), point), 0);
    EXPECT_NE(nk_eval1_0(0, nullptr, point), 0);
}

TEST(Evaluation, FindsTheSameSpanFromEveryHint) {
    // Unclamped in u, with double knots where the derivatives jump, so that walks stop on head, tail and empty spans.
    const Basis alongU{2, {-2, -0.5, 0, 1, 1, 2.5, 3, 5, 6}}, alongV{2, {0, 0, 0, 1, 1, 2, 4, 4, 4}};
    Surface value(alongU, alongV, 3);
    for (int j = 0; j < alongV.count(); ++j)
        for (int i = 0; i < alongU.count(); ++i) value.setCv(i, j, {1.0 * i, 1.0 * j, std::sin(i + 2.0 * j)});
    const auto surface = record(value);
    const Vec2 sites[] = {{0, 0}, {3, 4}, {1, 1}, {0.999, 1.001}, {2.5, 3.9}, {-7, 9}, {4.2, 0.3}};
    for (const Vec2 uv : sites)
        for (const Vec2 side : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
            // The signs choose the side a derivative is taken from, which matters where a site
            // lies on a double knot, as at (1, 1).
            const double duv[] = {side.x, side.y};
            double expected[2][3];
            // The result without a hint is the reference, and a search from any node of the net
            // must then reproduce it bit for bit.
            surface->current = nullptr;
            ASSERT_EQ(nk_srf_duv_map_dV(surface.get(), uv.x, uv.y, duv, expected[0], expected[1]), 1);
            const nk_snode* span = nk_find_snode(surface.get(), uv.x, uv.y);
            for (nk_snode* row = headOf(*surface); row; row = row->nextV)
                for (nk_snode* hint = row; hint; hint = hint->nextU) {
                    double found[2][3];
                    surface->current = hint;
                    ASSERT_EQ(nk_srf_duv_map_dV(surface.get(), uv.x, uv.y, duv, found[0], found[1]), 1);
                    EXPECT_EQ(std::memcmp(found, expected, sizeof found), 0) << uv.x << ", " << uv.y;
                    // Set again because the evaluation above may have moved it.
                    surface->current = hint;
                    EXPECT_EQ(nk_find_snode(surface.get(), uv.x, uv.y), span);
                }
        }
}

TEST(Evaluation, NormalsOfASphereAreRadialAtThePolesToo) {
    const Vec3 centre{1000, -2000, 500};
    const Surface upright = sphere(2, centre);
    for (const double sign : {1.0, -1.0}) {
        // Swapping u and v reverses the cross product of the tangents, so the transposed sphere
        // has inward normals. At a pole one tangent vanishes and that product is zero, so the
        // normal must be found another way.
        const auto surface = record(sign > 0 ? upright : transposed(upright));
        for (const Vec2 at : {Vec2{0, 0}, Vec2{1.3, 0}, Vec2{4, 2}, Vec2{2.6, 2}, Vec2{0.5, 0.7}}) {
            const Vec2 uv = sign > 0 ? at : Vec2{at.y, at.x};
            double point[3], normal[3];
            ASSERT_EQ(nk_eval2_0normal(uv.x, uv.y, surface.get(), point, normal), 0);
            EXPECT_TRUE(isNear(Vec3::load(normal), sign * (Vec3::load(point) - centre) / 2, 1e-9));
        }
    }
}

TEST(ClosestPoint, OnASphereIsRadialAtPolesAndSeams) {
    const SurfaceProjector ball(sphere());
    for (const Vec3 target : {Vec3{2, 3, 6}, Vec3{0, 0, 3}, Vec3{1e-4, -2e-4, -2}, Vec3{-3e-7, 1e-7, 0.5},
                              Vec3{5, -1e-5, 0}, Vec3{0.01, 0.02, -0.01}, Vec3{0.6, 0, 0.8}, Vec3{-300, 400, 10}}) {
        EXPECT_TRUE(isNear(ball.closest(target).point, normalized(target), 1e-10));
        EXPECT_TRUE(isNear(ball.closestFrom(target, {2.2, 0.4}).point, normalized(target), 1e-6));
    }
    EXPECT_NEAR(ball.closest({}).distance, 1, 1e-14);
    // The nearest point is 2 away, beyond the limit of 1.9, so the search reports an infinite
    // distance.
    EXPECT_EQ(ball.closest({0, 3, 0}, 1.9).distance, kInfinity);
    // The foot (1, 0, 0) lies on the seam, at u = 0 and u = 4 alike, and a start at 3.9 must end
    // on the nearer side.
    EXPECT_GT(ball.closestFrom({2, 0, 0}, {3.9, 1}).uv.x, 3);
}

TEST(ClosestPoint, BeatsEverySampleOfAnIrregularShape) {
    const Surface surface = wavySurface(3, 7, NK_OPEN, true);
    const Spline curve = wavyCurve(5, 6, NK_CLOSED, true);
    const SurfaceProjector projector(surface);
    std::vector<Vec3> onSurface, onCurve;
    for (int i = 0; i <= 60; ++i) {
        for (int j = 0; j <= 40; ++j) {
            onSurface.push_back(surface.point(surface.domain().at(i / 60.0, j / 40.0)));
            // The fraction's numerator runs from 0 to 2500, so the samples cover the curve from
            // end to end.
            onCurve.push_back(curve.point(curve.domain().at((i * 41 + j) / 2500.0)));
        }
    }
    for (int k = 0; k < 200; ++k) {
        const Vec3 target{5 * std::sin(1.1 * k), 5 * std::cos(2.7 * k), 2 + 5 * std::sin(0.7 * k)};
        // The true foot cannot be farther away than any sample, so the least sampled distance is
        // an upper bound, with 1e-12 left for rounding.
        const auto nearest = [&](const std::vector<Vec3>& samples) {
            double least = kInfinity;
            for (const Vec3& sample : samples) least = std::min(least, distance(sample, target));
            return least + 1e-12;
        };
        EXPECT_LE(projector.closest(target).distance, nearest(onSurface)) << k;
        EXPECT_LE(closestPoint(curve, target).distance, nearest(onCurve)) << k;
    }
}

TEST(ClosestPoint, FindsEveryPointOfATangledShapeWithUnevenWeights) {
    std::vector<Vec3> points;
    std::vector<double> weights;
    for (int k = 0; k < 16; ++k) {
        points.push_back({std::sin(1.7 * k * k), std::cos(2.3 * k * k + k), std::sin(5.1 * k)});
        // Weights range between about 0.018 and 55, so some control points pull far harder than
        // others. The same 16 points serve the curve, with 14 spans of degree 2, and a surface net
        // of 4 by 4.
        weights.push_back(std::exp(4 * std::sin(3.7 * k * k)));
    }
    const Spline curve(Basis::uniform(2, 14, {0, 1}), points, weights);
    const SurfaceProjector projector(
        Surface(Basis::uniform(1, 3, {0, 1}), Basis::uniform(2, 2, {0, 1}), points, weights));
    for (int k = 0; k < 1000; ++k) {
        const Vec2 uv{k / 999.0, 0.5 + 0.5 * std::sin(k)};
        EXPECT_LT(closestPoint(curve, curve.point(uv.x)).distance, 1e-12) << k;
        EXPECT_LT(projector.closest(projector.surface().point(uv)).distance, 1e-12) << k;
    }
}

/// Ties included, as at a circle's centre, where the order in which spans are searched decides the foot.
TEST(ClosestPoint, ASplineProjectorFindsTheFootOfTheWholeSearch) {
    std::vector<Vec3> noisy;
    for (int i = 0; i < 403; ++i) noisy.push_back({i / 40.0, std::sin(i / 13.0) + 0.01 * std::sin(7.3 * i * i), 0});
    const Spline curves[] = {wavyCurve(5, 6, NK_CLOSED, true), circle(2, {1e4, -1e4, 3}),
                             Spline(Basis::uniform(3, 400, {0, 400}), noisy), line({0, 0, 0}, {1, 2, 3})};
    for (const Spline& curve : curves) {
        const SplineProjector projector(curve);
        const Box box = curve.box();
        // The centre of the box is also the centre of the circle, where its points tie; the last
        // target lies well outside the box.
        std::vector<Vec3> targets{box.centre(), box.min, box.max, 3 * box.max - 2 * box.min};
        for (int k = 0; k < 100; ++k) {
            const Vec3 on = curve.point(curve.domain().at(k / 99.0));
            targets.push_back(on + 0.01 * box.diagonal() * Vec3{std::sin(1.1 * k), std::cos(2.7 * k), std::sin(k)});
        }
        for (const Vec3& target : targets) {
            const CurveFoot whole = closestPoint(curve, target), quick = projector.closest(target);
            // Exact equality, because the projector must settle on the same foot as the whole
            // search and break ties in the same way.
            EXPECT_EQ(quick.t, whole.t);
            EXPECT_EQ(quick.distance, whole.distance);
        }
    }
}

TEST(ClosestPoint, OnABoundaryHasExactlyItsParameter) {
    Surface patch = wave(3);
    // Neither bound has an exact binary form, so an end recomputed with rounding could differ from
    // the stored 0.7 and fail the exact comparison.
    patch.u.setDomain({0.1, 0.7});
    const auto surface = record(patch);
    for (const Vec3 target : {Vec3{9, 2, 0}, patch.point({0.7, 1.234})}) {
        skLinear::Point2 uv;
        ASSERT_EQ(skNK::closestPoint(surface.get(), toPoint(target), uv), 0);
        EXPECT_EQ(uv[0], 0.7);
    }
    double t = 0;
    EXPECT_NE(skNK::closestPoint(record(circle()).get(), {NAN, 0, 0}, t), 0);
}

TEST(ArcLength, MeasuresAndInvertsCirclesAndCusps) {
    const ArcLength round(circle(10));
    EXPECT_NEAR(round.total(), 20 * kPi, 1e-10);
    for (const double angle : {0.0, 0.3, 2.0, 6.2}) {
        // Length is radius times angle, but the parameter of a rational circle is not proportional
        // to it, so parameterAt really has to invert the length.
        const double t = round.parameterAt(10 * angle);
        EXPECT_TRUE(isNear(round.spline().point(t), {10 * std::cos(angle), 10 * std::sin(angle), 0}, 1e-10));
        EXPECT_NEAR(round.lengthAt(t), 10 * angle, 1e-10);
    }
    // x = 4t - 3t^2 runs out to 4/3 and back to 1.
    int error = 1;
    // The way out is 4/3 and the way back 1/3, together 5/3. The speed |4 - 6t| drops to zero at
    // the turn, t = 2/3.
    EXPECT_NEAR(nk_len_bs(record(bezier({{0}, {2}, {1}})).get(), 0, &error), 5.0 / 3, 1e-9);
    EXPECT_EQ(error, 0);
    nk_len_bs(nullptr, 0, &error);
    EXPECT_NE(error, 0);
}

TEST(Arcs, RunThroughTheirPointsBeyondAHalfTurn) {
    const double a[] = {1, 0, 5}, b[] = {-1, 0, 5}, c[] = {0, -1, 5}, centre[] = {0, 0, 5}, up[] = {0, 0, 2};
    // Both arcs make three quarters of a turn from (1, 0) to (0, -1). The first passes b at 180
    // degrees; the second measures its angles from c, so pi / 2 is (1, 0) and 2 pi is c again. The
    // axis has length 2, so it need not be a unit vector.
    const Owned<nk_spline> arcs[] = {Owned<nk_spline>(nk_bs_carc_3pt(a, b, c, 3)),
                                     Owned<nk_spline>(nk_bs_carc_ang(centre, up, 1, c, kPi / 2, 2 * kPi, 3))};
    for (const auto& each : arcs) EXPECT_LT(deviation(flatten(each.get()), circle(1, {0, 0, 5})), 1e-14);
    // One unit of parameter covers a quarter turn, as on the full circle, so three quarters end at
    // 3.
    EXPECT_EQ(flatten(arcs[0].get()).domain().hi, 3);
    // These three points lie on one line, so no circle passes through them.
    EXPECT_EQ(nk_bs_carc_3pt(a, centre, b, 3), nullptr);
}
