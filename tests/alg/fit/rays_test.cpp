/*
 * Checks surface evaluation, ray intersection and the generators that turn surface points into
 * constraint targets. The fixtures build simple shapes, and record wraps them in the form that
 * setSurface and the constructors take. Expected values come from the spline's own evaluation or
 * from plain geometry, mostly a bowl of height x * x + y * y over the square from -1 to 1. Both
 * intersectors run through the same typed tests, so they must agree on distances, parameters and
 * misses, which are reported as -1. The generators are set up in steps, and the tests check that
 * they return 0 while something they need is absent.
 */
#include <quillory/TrayPatchIntersect.h>
#include <quillory/TsplineSurface.h>
#include <quillory/TsurfConstrComp.h>
#include <quillory/TsurfConstrSingle.h>
#include <quillory/TsurfaceConstraintList.h>

#include "SurfaceSamples.h"

#include <gtest/gtest.h>

namespace {

using namespace fixtures;
using nk::Basis;

double gap(const DoubleVec& a, const DoubleVec& b) { return (a - b).vecLen(); }

nk::Surface floorAt(double z) { return nk::extruded(nk::line({-1, -1, z}, {1, -1, z}), {0, 2, 0}); }

TEST(FastEvaluator, MatchesTheSplineWithAndWithoutAGrid) {
    // The cases sit on either side of the limits for keeping a grid: 19 * 21 = 399 spans have one
    // and 400 do not, and degree 5 has one while degree 6 does not.
    const struct {
        int degree, spansU, spansV;
        bool hasGrid;
    } cases[] = {{3, 19, 21, true}, {3, 20, 20, false}, {5, 2, 2, true}, {6, 2, 2, false}};
    for (const auto& c : cases) {
        TnubSurface spline;
        spline.setSurface(
            record(bumpy(Basis::uniform(c.degree, c.spansU, {0, 9}), Basis::uniform(3, c.spansV, {0, 9}))).get());
        TfastSurfaceEvaluate fast;
        {
            // The source of the copy is destroyed at the end of this block, so fast must hold data
            // of its own for the checks that follow.
            TfastSurfaceEvaluate original;
            ASSERT_EQ(original.setSurface(spline), 1);
            fast = original;
        }
        // A null surface is refused and the earlier one stays in use, as the evaluations below
        // show.
        EXPECT_EQ(fast.setSurface(nullptr), 0);
        EXPECT_EQ(fast.powMatrix() != nullptr, c.hasGrid);
        DoubleVec point(3), su(3), sv(3);
        ASSERT_EQ(fast.evaluate0and1(2.3, 7.1, point, su, sv), 1);
        EXPECT_LT(gap(fast.evaluate(2.3, 7.1), spline.evaluate(2.3, 7.1, 0, 0)), 1e-10);
        EXPECT_LT(gap(sv, spline.evaluate(2.3, 7.1, 0, 1)), 1e-10);
        // Covers the three second derivatives. A total order of three, as in the last check, gives
        // an empty vector.
        for (int du = 0; du <= 2; ++du)
            EXPECT_LT(gap(fast.evaluate(2.3, 7.1, du, 2 - du), spline.evaluate(2.3, 7.1, du, 2 - du)), 1e-10);
        EXPECT_TRUE(fast.evaluate(2.3, 7.1, 1, 2).empty());
    }
}

TEST(FastEvaluator, RefusesWhatDoesNotFitThreeCoordinates) {
    TfastSurfaceEvaluate fast;
    DoubleVec point(5), su(5), sv(5);
    EXPECT_TRUE(fast.evaluate(0, 0).empty());
    EXPECT_EQ(fast.evaluate0and1(0, 0, point, su, sv), 0);
    // With five coordinates only plain evaluation works; derivatives and normals are refused.
    ASSERT_EQ(fast.setSurface(record(nk::Surface(Basis::bezier(2), Basis::bezier(2), 5)).get()), 1);
    EXPECT_EQ(fast.evaluate(0, 0).length(), 5);
    EXPECT_TRUE(fast.evaluate(0, 0, 1, 1).empty());
    EXPECT_EQ(fast.evaluate0and1(0, 0, point, su, sv), 0);
    EXPECT_EQ(fast.normalAndEval(0, 0, point, su), 0);
}

template <class Intersector>
class RayIntersector : public testing::Test {};
using Intersectors = testing::Types<TraySurfaceNK, TraySurfaceRecursive>;
TYPED_TEST_SUITE(RayIntersector, Intersectors, );

TYPED_TEST(RayIntersector, FindsTheNearestHitAheadOrBehind) {
    const DoubleVec down{0, 0, -1};
    for (const int degree : {2, 4}) {
        TypeParam rays(record(bowl(degree)).get());
        DoubleVec uv(2);
        int side = -1;
        // The bowl has height 0.09 + 0.16 = 0.25 here, so the distance is 2 - 0.25 = 1.75. It is a
        // true length although the direction has length 3. The parameters are (x + 1) / 2 and (y +
        // 1) / 2.
        EXPECT_NEAR(rays.intersect({0.3, 0.4, 2}, 3.0 * down, 1e-4, &uv, nullptr), 1.75, 5e-4);
        EXPECT_LT(gap(uv, {0.65, 0.7}), 5e-4);
        // The hit at 1.75 lies beyond the limit of 1.7.
        EXPECT_EQ(rays.intersect({0.3, 0.4, 2}, down, 1e-4, 1.7, &uv, &side), -1);
        // Without a side pointer only hits ahead count. With one, the next call also looks behind
        // and reports 0 for a hit there.
        EXPECT_EQ(rays.intersect({0.3, 0.4, -1}, down, 1e-4, &uv, nullptr), -1);
        EXPECT_NEAR(rays.intersect({0.3, 0.4, -1}, down, 1e-4, &uv, &side), 1.25, 5e-4);
        EXPECT_EQ(side, 0);
        // At this height the bowl is met at x = -0.5 and x = 0.5. From 0.2 the nearer one is 0.3
        // ahead, from -0.2 it is 0.3 behind.
        for (const double x : {0.2, -0.2}) {
            EXPECT_NEAR(rays.intersect({x, 0, 0.25}, {1, 0, 0}, 1e-4, &uv, &side), 0.3, 5e-4);
            EXPECT_EQ(side, x > 0);
            EXPECT_NEAR(uv[0], x > 0 ? 0.75 : 0.25, 5e-4);
        }
        EXPECT_NEAR(rays.intersect({0.3, 0.4, 0.25}, down, 1e-4, &uv, &side), 0, 1e-4);
        EXPECT_EQ(rays.intersect({0.3, 0.4, 2}, down, 1e-4, nullptr, nullptr), -1);
        EXPECT_EQ(rays.intersect({0.3, 0.4, 2}, NAN * down, 1e-4, &uv, &side), -1);
        EXPECT_EQ(rays.intersect({NAN, 0.4, 2}, {0.1, 0, -1}, 1e-4, &uv, &side), -1);
    }
}

TYPED_TEST(RayIntersector, OwnsWhatItHoldsAcrossCopiesAndNewSurfaces) {
    for (const int degree : {2, 5}) {
        DoubleVec uv(2);
        const auto distanceDown = [&](TypeParam& rays) {
            return rays.intersect({0.6, 0, 3}, {0, 0, -1}, 1e-4, &uv, {});
        };
        TypeParam rays(record(nk::elevated(sphere(1), nk::Direction::V, degree)).get());
        // Only the recursive intersector is given a hit cache, so the call must be discarded at
        // compile time for the other type. The same ray is then cast twice, so the second result
        // may come from the cache.
        if constexpr (std::is_same_v<TypeParam, TraySurfaceRecursive>) rays.setHitCache();
        // At x = 0.6 the unit sphere has its top at 0.8, and 3 - 0.8 = 2.2.
        EXPECT_NEAR(distanceDown(rays), 2.2, 5e-4);
        EXPECT_NEAR(distanceDown(rays), 2.2, 5e-4);
        TypeParam copy(rays);
        EXPECT_EQ(rays.setSurface(record(floorAt(0)).get()), 1);
        EXPECT_NEAR(distanceDown(rays), 3, 5e-4);
        EXPECT_NEAR(distanceDown(copy), 2.2, 5e-4);
        copy = rays;
        // Unlike the fast evaluator above, an intersector given a null surface drops the one it
        // had, so the same ray now misses. The copy is not affected.
        EXPECT_EQ(rays.setSurface(nullptr), 0);
        EXPECT_EQ(distanceDown(rays), -1);
        EXPECT_NEAR(distanceDown(copy), 3, 5e-4);
    }
}

/// Turned about two axes and moved 1e4 away, or left where it is.
nk::Vec3 placed(const nk::Vec3& point, bool away) {
    if (!away) return point;
    const double a = 0.7, b = 1.1;
    const nk::Vec3 q{point.x, std::cos(a) * point.y - std::sin(a) * point.z,
                     std::sin(a) * point.y + std::cos(a) * point.z};
    return nk::Vec3{std::cos(b) * q.x + std::sin(b) * q.z, q.y, -std::sin(b) * q.x + std::cos(b) * q.z} +
           nk::Vec3{1e4, -1e4, 1e4};
}

TEST(RayRecursive, FindsHitsAsFineAsItsPiecesAndTheSlantOfTheRay) {
    // A piece quartered 19 times, or one under the tolerance, is off by up to half its diagonal across the surface.
    // Turned to the axes, its box has depth, and a ray slanting at an angle from the normal meets boxes of pieces
    // before its own, up to the tangent of the angle times the piece's size farther on.
    DoubleVec uv(2);
    for (const int degree : {1, 4})
        for (const double size : {16.0, 256.0})
            for (const bool away : {false, true}) {
                nk::Surface square =
                    nk::elevated(nk::elevated(plane(size, size), nk::Direction::U, degree), nk::Direction::V, degree);
                for (int j = 0; j < square.v.count(); ++j)
                    for (int i = 0; i < square.u.count(); ++i) square.setCv(i, j, placed(square.cv(i, j), away));
                TraySurfaceRecursive rays(record(square).get());
                for (const double tolerance : {1e-9, 1e-3})
                    for (const double degrees : {0.0, 30.0, 70.0, 85.0}) {
                        const double slant = degrees * nk::kPi / 180;
                        // With a size of 16 nineteen halvings reach about 3.1e-5, so the tolerance
                        // of 1e-9 is never reached, while 1e-3 ends the splitting earlier.
                        const double piece = std::max(tolerance, size / (1 << 19));
                        const double bound = piece * (std::sqrt(0.5) + (away ? std::tan(slant) : 0));
                        double worst = 0;
                        for (int k = 0; k < 60; ++k) {
                            const nk::Vec2 at{size * (0.05 + 0.9 * std::fmod(0.618034 * k, 1.0)),
                                              size * (0.05 + 0.9 * std::fmod(0.414214 * k, 1.0))};
                            const nk::Vec3 hit = placed({at.x, at.y, 0}, away);
                            // A direction must be turned but not moved, so the image of the origin
                            // is subtracted to cancel the shift in placed.
                            const nk::Vec3 direction =
                                placed({std::sin(slant) * std::cos(k), std::sin(slant) * std::sin(k), -std::cos(slant)},
                                       away) -
                                placed({}, away);
                            const nk::Vec3 origin = hit - size / 2 * direction;
                            const double found =
                                rays.intersect({origin.x, origin.y, origin.z}, {direction.x, direction.y, direction.z},
                                               tolerance, &uv, nullptr);
                            ASSERT_GE(found, 0);
                            // Both answers are checked, the point at the found distance along the
                            // ray and the surface point at the returned parameters.
                            worst = std::max({worst, distance(origin + found * direction, hit),
                                              distance(square.point({uv[0], uv[1]}), hit)});
                        }
                        EXPECT_LE(worst, bound)
                            << degree << ' ' << size << ' ' << away << ' ' << tolerance << ' ' << degrees;
                    }
            }
}

TEST(RayPatch, SplitsAlongColumns) {
    DoubleGenMat low, high;
    // Each row is split by repeated midpoints. For 0, 4, 0 these are 2 and 2, then 2, which gives
    // the halves 0, 2, 2 and 2, 2, 0 with the middle value shared.
    TrayPatchIntersect::splitBezierInHalfV(DoubleGenMat::fromRows({{0, 4, 0}, {1, 3, 5}}), &low, &high);
    EXPECT_EQ(low.flat(), DoubleGenMat::fromRows({{0, 2, 2}, {1, 2, 3}}).flat());
    EXPECT_EQ(high.flat(), DoubleGenMat::fromRows({{2, 2, 0}, {3, 4, 5}}).flat());
}

TEST(ConstraintTargets, DropDataPointsOntoTheSurface) {
    TsCSDDirection dropper;
    ASSERT_EQ(dropper.setSurface(record(bowl()).get()), 1);
    dropper.tolerance() = 1e-5;
    TsCSDDirection lifter(dropper);
    lifter.setDirection(0, 0, -7);

    DoubleVec point{0.3, 0.4, 2}, uv(2), foot;
    ASSERT_EQ(dropper.getSingle(point, uv, foot), 1);
    EXPECT_LT(gap(foot, {0.3, 0.4, 0.25}) + gap(point, {0.3, 0.4, 2}) + gap(uv, {0.65, 0.7}), 1e-4);
    EXPECT_EQ(lifter.getSingle(point, uv, foot), 0);
    // The foot is 1.75 away, so a minimum of 1.8 rules it out.
    dropper.minimumDistance() = 1.8;
    EXPECT_EQ(dropper.getSingle(point, uv, foot), 0);
}

TEST(ConstraintTargets, LieOnTheWorkingSurfaceOrAtAnOffset) {
    TsCSTDGiven given;
    TsCSTDNormal normal;
    DoubleVec start, target;
    for (TsCSTDirection* generator : std::initializer_list<TsCSTDirection*>{&given, &normal}) {
        generator->setOffset(-2);
        EXPECT_EQ(generator->getSingle(0.65, 0.7, 0, 0, start, target), 0);
        generator->setSurface(record(floorAt(1)).get());
        ASSERT_EQ(generator->getSingle(0.65, 0.7, 0, 0, start, target), 1);
        // The floor at height 1 with an offset of -2 puts the target at -1.
        EXPECT_LT(gap(target, {0.3, 0.4, -1}), 1e-14);
        // From here on the target is where the line from the floor meets the bowl, and the offset
        // no longer shows. The normal generator has its line from the floor, but the given one
        // returns 0 until a direction is set.
        ASSERT_EQ(generator->setWorking(record(bowl()).get(), 1e-5), 1);
    }
    ASSERT_EQ(normal.getSingle(0.65, 0.7, 0, 0, start, target), 1);
    EXPECT_LT(gap(target, {0.3, 0.4, 0.25}), 1e-4);
    EXPECT_EQ(given.getSingle(0.65, 0.7, 0, 0, start, target), 0);
    given.setDirection(0, 0, -2);
    ASSERT_EQ(given.getSingle(0.65, 0.7, 0, 0, start, target), 1);
    EXPECT_LT(gap(target, {0.3, 0.4, 0.25}), 1e-4);
    // The bowl is 1 - 0.25 = 0.75 below the floor, just beyond this limit.
    given.maximumDistance() = 0.7;
    EXPECT_EQ(given.getSingle(0.65, 0.7, 0, 0, start, target), 0);
}

TEST(ConstraintTargets, HoldTheSurfacesOwnDerivatives) {
    TsCSTFixed fixed;
    fixed.setSurface(record(bowl()).get());
    // The height is (2u - 1)^2 + (2v - 1)^2, so its first derivatives are 4 * 0.3 = 1.2 and 4 *
    // 0.4 = 1.6 and the second in u is 8.
    const struct {
        int du, dv;
        DoubleVec expected;
    } cases[] = {{0, 0, {0.3, 0.4, 0.25}}, {1, 0, {2, 0, 1.2}}, {0, 1, {0, 2, 1.6}}, {2, 0, {0, 0, 8}}};
    DoubleVec start, target;
    for (const auto& c : cases) {
        ASSERT_EQ(fixed.getSingle(0.65, 0.7, c.du, c.dv, start, target), 1);
        EXPECT_LT(gap(start, c.expected) + gap(target, c.expected), 1e-12);
    }
    EXPECT_EQ(fixed.getSingle(0.65, 0.7, 2, 1, start, target), 0);
}

TEST(ConstraintTargets, AreProducedIntoARelativeList) {
    struct Producer : TsurfConstrComp {
        Producer() : TsurfConstrComp(1, 0, 0.5) {}
        void generate(const TsplineSurface&, TsurfaceConstraintList* list) override { filled = list; }
        TsurfaceConstraintList* filled = nullptr;
    } producer;
    // The caller owns the new list. It is the very list that generate received, and it is relative
    // even though the producer itself counts as absolute.
    const std::unique_ptr<TsurfaceConstraintList> list(producer.newConstraints(TnubSurface()));
    EXPECT_EQ(producer.filled, list.get());
    EXPECT_EQ(list->isAbsolute(), 0);
    EXPECT_TRUE(producer.isAbsolute() && !producer.exact());
}

}  // namespace
