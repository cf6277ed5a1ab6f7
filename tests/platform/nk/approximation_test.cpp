/*
 * Checks fitting, interpolation and least-squares solving by rebuilding known functions and
 * measuring the result, mostly away from the points that went in. A fit that cannot be made is an
 * empty result, a failed interpolation an invalid spline, and a failed nk_mvls solve an error
 * code. The nk_mvls system writes its solution into the spline or surface it was opened on, so the
 * result is read from there.
 */
#include <nk/fitter.h>
#include <nk/haze.h>
#include <nk/interpolate.h>
#include <nk/mvls.h>
#include <nk/nk.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

using namespace fixtures;
using namespace nk;

TEST(FitCurve, MeetsItsToleranceBetweenTheSamples) {
    // The cases are a helix far from the origin, a narrow peak at degree 5, a corner announced as
    // a break at 0.3, and a closed ellipse.
    const struct {
        std::function<Vec3(double)> function;
        FitLayout layout;
        int form;
    } cases[] = {
        {[](double t) {
             return Vec3{1000 + std::cos(t), std::sin(t), t / 3};
         },
         {.domain = {-2, 17}},
         NK_OPEN},
        {[](double t) {
             return Vec3{t, 1 / (1 + 400 * t * t)};
         },
         {.domain = {-1, 2}, .degree = 5},
         NK_OPEN},
        {[](double t) {
             return Vec3{t, std::abs(std::sin(t - 0.3))};
         },
         {.domain = {0, 2}, .breaks = {0.3}},
         NK_OPEN},
        {[](double t) {
             return Vec3{3 * std::cos(t), std::sin(t)};
         },
         {.domain = {0, 2 * kPi}, .periodic = true},
         NK_PERIODIC},
    };
    for (const auto& each : cases) {
        const auto fit = fitCurve(each.function, {.layout = each.layout, .tolerance = 1e-6});
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit->spline.form, each.form);
        EXPECT_LT(fit->spline.basis.spans(), 260);
        EXPECT_TRUE(isValid(record(fit->spline).get()));
        double worst = 0;
        for (int i = 0; i <= 2999; ++i) {
            const double t = each.layout.domain.at(i / 2999.0);
            worst = std::max(worst, distance(fit->spline.point(t), each.function(t)));
        }
        EXPECT_LE(worst, 1e-6);
    }
}

TEST(FitCurve, SpendsItsLastSpansEvenly) {
    // 64 cubic spans fit this narrow bump within the tolerance only when none is spent where it is not needed.
    const auto bump = [](double t) { return Vec3{1 / (1 + 1000 * (t - 0.5) * (t - 0.5)), t}; };
    const auto fit = fitCurve(bump, {.layout = {.maxSpans = 64}, .tolerance = 1e-4});
    ASSERT_TRUE(fit);
    EXPECT_LE(fit->error, 1e-4);
    double worst = 0;
    for (int i = 0; i <= 2999; ++i) worst = std::max(worst, distance(fit->spline.point(i / 2999.0), bump(i / 2999.0)));
    EXPECT_LE(worst, 1e-4);
}

TEST(FitCurve, MeetsEndDerivativesAndOwnsUpToFailure) {
    const auto parabola = [](double t) { return Vec3{t, t * t}; };
    // Three numbers make one derivative, so the start fixes the first and second and the end only
    // the first. They contradict the parabola, whose slope at 0 is (1, 0), which shows that the
    // given values win.
    const auto fit = fitCurve(parabola, {.startDerivatives = {0, 1, 0, 2, 0, 0}, .endDerivatives = {1, 2, 3}});
    ASSERT_TRUE(fit);
    EXPECT_TRUE(isNear(fit->spline.evaluate(0, 2).d1, {0, 1, 0}, 1e-13));
    EXPECT_TRUE(isNear(fit->spline.evaluate(0, 2).d2, {2, 0, 0}, 1e-13));
    EXPECT_TRUE(isNear(fit->spline.evaluate(1, 1).d1, {1, 2, 3}, 1e-13));
    EXPECT_EQ(fit->spline.endPoint(), parabola(1));

    // No continuous curve follows a jump of 1 closer than about 0.5, and the attempt comes back
    // with its error. The root below is not a number for t < 0.5, and then there is no result at
    // all.
    EXPECT_GT(fitCurve([](double t) { return Vec3{t, t < 0.3 ? 0.0 : 1.0}; }, {.tolerance = 1e-4})->error, 0.1);
    EXPECT_FALSE(fitCurve([](double t) { return Vec3{std::sqrt(t - 0.5)}; }, {}));
}

TEST(FitSurface, RefinesOnlyTheDirectionThatNeedsItAndKeepsAPole) {
    const auto cone = [](Vec2 uv) { return Vec3{5 + uv.y * std::cos(uv.x), uv.y * std::sin(uv.x), uv.y * uv.y}; };
    const auto fit = fitSurface(cone, {.u = {.domain = {0, 2 * kPi}, .periodic = true}, .tolerance = 1e-5});
    ASSERT_TRUE(fit);
    // In v the cone is a polynomial of degree 2, so a single span is enough, however finely u is
    // divided.
    EXPECT_EQ(fit->surface.v.spans(), 1);
    EXPECT_TRUE(isValid(record(fit->surface).get()));
    // The whole edge v = 0 is the point (5, 0, 0), which must be held exactly and not just within
    // the tolerance.
    EXPECT_TRUE(isNear(fit->surface.cv(2, 0), {5, 0, 0}, 0));
    for (int i = 0; i <= 500; ++i) {
        const Vec2 uv = fit->surface.domain().at(i / 500.0, 1 - i % 7 / 20.0);
        EXPECT_TRUE(isNear(fit->surface.point(uv), cone(uv), 1e-5));
    }
}

TEST(CubicInterpolation, PassesThroughItsPointsUnderEachEndCondition) {
    // The first values are the squares of the parameters, which a cubic reproduces if the end
    // conditions allow it: 3 gives 9, and the slope at 4 is 8. A natural end would force the
    // second derivative to 0 instead of 2, so that case uses the wiggle, whose equal first and
    // last values also suit the periodic one.
    const std::vector<double> parameters{0, 0.1, 1, 1.7, 4}, values{0, 0.01, 1, 2.89, 16}, wiggle{1, -1, 2, 0, 1};
    const double slope = 8;
    for (const int kind : {NK_END_PARABOLIC, NK_END_ESTIMATED}) {
        EXPECT_NEAR(interpolateCubic(parameters, values, 1, {kind}, {kind}).point(3).x, 9, 1e-13);
        EXPECT_NEAR(interpolateCubic(parameters, values, 1, {kind}, {NK_END_GIVEN, &slope}).point(3).x, 9, 1e-13);
    }
    const Spline natural = interpolateCubic(parameters, wiggle, 1, {NK_END_NATURAL}, {NK_END_NATURAL});
    const Spline periodic = interpolatePeriodicCubic(parameters, wiggle, 1);
    EXPECT_NEAR(natural.evaluate(0, 2).d2.x, 0, 1e-10);
    EXPECT_TRUE(isValid(record(periodic).get()));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_NEAR(natural.point(parameters[i]).x, wiggle[i], 1e-13);
        EXPECT_NEAR(periodic.point(parameters[i]).x, wiggle[i], 1e-13);
    }
    EXPECT_FALSE(interpolateCubic(std::vector{0.0, 0.0}, std::vector{1.0, 2.0}, 1).valid());
}

TEST(CubicInterpolation, SkinsUnlikeSections) {
    const Spline middle = wavyCurve(3, 4, NK_CLOSED);
    // The sections are rational circles and a plain cubic, so they need a common basis before they
    // can be joined. They lie at v = 0, 2 and 5, and u = 1 is a quarter of the way round the last
    // circle.
    const Surface skin = skinned({circle(1, {0, 0, -2}), middle, circle(2, {0, 0, 3})}, std::vector{0.0, 2.0, 5.0});
    ASSERT_TRUE(skin.valid());
    EXPECT_TRUE(isNear(skin.point({1.3, 2}), middle.point(1.3), 1e-13));
    EXPECT_TRUE(isNear(skin.point({1, 5}), {0, 2, 3}, 1e-13));
}

TEST(MovingLeastSquares, MeetsExactPointsAndDirections) {
    const Owned<nk_spline> spline(nk_bld_bs_kn(2, nullptr, nullptr, 0, 5, 1, 0, 0, 0));
    const double ends[2][2] = {{1, 0}, {0, 1}}, directions[2][2] = {{0, 1}, {-1, 0}}, at[] = {0, 1};
    const int one = 1;
    int error = 0;
    nk_mvls* system = nk_mvls_ob(spline.get(), 0, &error);
    for (const int i : {0, 1}) {
        nk_mvls_at_pt_h(system, ends[i], 0, &at[i], &error);
        nk_mvls_hc_dp(system, 1, directions[i], 0, &at[i], &one, &error);
    }
    // Two points and two directions do not settle the whole spline, so this solve fails and leaves
    // the control points as they were, all in one spot. The system stays usable, and one more
    // condition lets the second solve succeed.
    nk_mvls_solve(system, &error);
    EXPECT_NE(std::exchange(error, 0), 0);
    EXPECT_EQ(boxOf(spline.get()).diagonal(), 0);

    nk_mvls_haze_pgon(system, 0, 0.1, 2, 0, &error);
    nk_mvls_solve(system, &error);
    nk_mvls_db(&system);
    ASSERT_EQ(error, 0);
    const Spline result = flatten(spline.get());
    for (const int i : {0, 1}) {
        EXPECT_TRUE(isNear(result.point(at[i]), Vec3::load(ends[i], 2), 1e-13));
        EXPECT_TRUE(isNear(result.tangent(at[i]), Vec3::load(directions[i], 2), 1e-12));
    }
}

TEST(MovingLeastSquares, RecoversARationalPeriodicSurfaceFromSamples) {
    const Surface wanted = wavySurface(3, 6, NK_PERIODIC, true);
    Surface dented = wanted;
    // One row of control points is spoiled, so the wanted surface is within reach of the system
    // and the samples can bring it back almost exactly.
    for (int i = 0; i < dented.u.count(); ++i) dented.setCv(i, 2, {1.0 * i, 0, 0});
    const auto surface = record(dented);
    int error = 0;
    nk_mvls* system = nk_mvls_ob(surface.get(), 1, &error);
    nk_mvls_con_srf_bnd_1(system, 0, 0, 1, &error);
    nk_mvls_eq_per(system, 0, 0, &error);
    nk_mvls_fix(system, &error);
    nk_haze_srf_smooth(system, 0, 1e-14, &error);
    nk_haze haze;
    // Order 0 in u and 1 in v, to go with the dv sampled below.
    const int acrossV[] = {0, 1};
    for (nk_haze_srf_init(surface.get(), 3, 3, &haze, 1); nk_haze_srf(&haze);) {
        double point[3], dv[3];
        wanted.point({haze.at[0], haze.at[1]}).store(point);
        wanted.evaluate({haze.at[0], haze.at[1]}, 1).dv.store(dv);
        nk_mvls_at_pt_s(system, point, 0, haze, 1, &error);
        nk_mvls_parallel_s(system, dv, 0, haze, acrossV, 1, &error);
    }
    nk_mvls_solve(system, &error);
    nk_mvls_db(&system);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(isValid(surface.get()));
    EXPECT_LT(deviation(wanted, flatten(surface.get())), 1e-9);
}
