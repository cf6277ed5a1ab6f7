/*
 * Intersects rays and curves with surfaces whose hits can be worked out by hand. The ray tests
 * compare the parameters of the hits, mostly through rayParameters, and turn from plain crossings
 * to rays that graze a surface, where entry, exit and touch almost coincide. The curve tests
 * compare points and also the kind of each hit, since a curve can run within a surface for a
 * stretch.
 */
#include <nk/intersect_curve_surface.h>
#include <nk/intersect_ray.h>

#include "SurfaceSamples.h"

#include <gmock/gmock.h>
#include <nk/ring.h>

namespace {

using namespace fixtures;
using nk::kPi;
using nk::Vec3;
using testing::DoubleNear;
using testing::Pointwise;
using Values = std::vector<double>;

// Returns the parameters in the order in which the hits are listed. A hit lies at origin + t *
// direction, so t counts in lengths of the direction. The surface point at uv is held against that
// place on the ray, with a tenth of slack over the tolerance. A tree passed in stays with the
// caller, who deletes it.
Values rayParameters(const nk_surface* surface, Vec3 origin, Vec3 direction, int bothWays, nk_spa_tr** tree = nullptr,
                     double tolerance = 1e-6) {
    const double from[] = {origin.x, origin.y, origin.z};
    const double along[] = {direction.x, direction.y, direction.z};
    nk_rsxd* hits = nullptr;
    EXPECT_EQ(nk_x_ray_srf_eps(from, along, surface, bothWays, tolerance, tree, &hits), 0);
    Values parameters;
    for (const nk_rsxd* hit : nk::ring(hits)) {
        parameters.push_back(hit->t);
        EXPECT_LT(distance(nk::flatten(surface).point({hit->uv[0], hit->uv[1]}), origin + hit->t * direction),
                  1.1 * tolerance);
    }
    nk_db_rsxd(&hits);
    return parameters;
}

/// The square [-2, 2]^2 at this height.
nk::Surface table(double z) { return nk::extruded(nk::line({-2, -2, z}, {2, -2, z}), {0, 4, 0}); }

TEST(RaySurface, ReportsEachPlaceOnce) {
    const nk::Surface ring = torus(3, 1);
    // Expected values are in order along the ray. In "poles" the direction is 2 long, so from
    // height 5 the ray reaches height 1 at t = 2 and -1 at t = 3.
    const struct {
        const char* name;
        nk::Surface surface;
        Vec3 origin, direction;
        int bothWays;
        Values expected;
        double within = 1e-10;
    } cases[] = {{"poles", sphere(1), {0, 0, 5}, {0, 0, -2}, 0, {2, 3}},
                 {"seam and joints", ring, {-9, 0, 0}, {1, 0, 0}, 0, {5, 7, 11, 13}},
                 {"from inside", sphere(1), {0.6, 0, 0}, {0, 1, 0}, 0, {0.8}},
                 {"backwards too", sphere(1), {0.6, 0, 0}, {0, 1, 0}, 1, {-0.8, 0.8}},
                 {"from the surface", sphere(1), {0.6, 0, 0.8}, {0, 0, 1}, 0, {0}},
                 {"far away", sphere(5, {1e6, 0, 0}), {1e6, 3, 9}, {0, 0, -1}, 0, {5, 13}, 1e-8},
                 {"tangent", sphere(1), {0.6, -3, 0.8}, {0, 1, 0}, 0, {3}, 1e-4},
                 {"tangent twice", ring, {-9, 0, 1}, {1, 0, 0}, 0, {6, 12}, 1e-4},
                 {"shallow", sphere(1), {std::sqrt(1 - 1e-4), -3, 0}, {0, 1, 0}, 0, {2.99, 3.01}},
                 {"near miss", sphere(1), {1 + 3e-6, -3, 0}, {0, 1, 0}, 0, {}},
                 {"along a ruling", cylinder(), {0.6, 0.8, -1}, {0, 0, 1}, 0, {1, 2}, 2e-6},
                 {"in the plane", table(0), {-5, 1, 0}, {1, 0, 0}, 0, {3, 7}, 2e-6},
                 {"barely through the wall",
                  nk::extruded(circle(), {0, 0, 1e3}),
                  {1 - 9e-6, 0, 0},
                  {1e-8, 0, 1},
                  0,
                  {900},
                  1e-4},
                 {"down the axis", cylinder(), {0, 0, -1}, {0, 0, 1}, 1, {}}};
    // Pointwise compares the number of hits too, so a place reported twice at a seam fails like a
    // missing one. A ray within the surface reports both ends of the stretch. In "barely through
    // the wall" x = 1 - 9e-6 + 1e-8 t is within 1e-6 of the wall from t = 800 on, yet the crossing
    // at 900 is expected.
    for (const auto& c : cases)
        EXPECT_THAT(rayParameters(record(c.surface).get(), c.origin, c.direction, c.bothWays),
                    Pointwise(DoubleNear(c.within), c.expected))
            << c.name;
}

TEST(RaySurface, ReusesItsTreeForManyRays) {
    const SurfaceRecord ball = record(sphere(2));
    nk_spa_tr* tree = nullptr;
    for (int k = 0; k < 500; ++k) {
        const Vec3 origin{3 * std::sin(k), 3 * std::cos(3 * k), 3 * std::sin(7 * k)};
        const Vec3 direction = normalized(Vec3{std::cos(5 * k), std::sin(11 * k), std::cos(2 * k)});
        const double nearest = -dot(origin, direction);
        // For a unit direction the closest approach is at nearest, and half is half the chord. If
        // the ray misses, the root of a negative number is NaN, which fails half > 0 and so
        // expects no hits.
        const double half = std::sqrt(4 - squaredNorm(origin) + nearest * nearest);
        EXPECT_THAT(rayParameters(ball.get(), origin, direction, 1, &tree),
                    Pointwise(DoubleNear(1e-9), half > 0 ? Values{nearest - half, nearest + half} : Values{}));
    }
    // The tree was made for the ball. Given another surface, the call must not answer from it.
    EXPECT_THAT(rayParameters(record(table(1)).get(), {}, {0, 0, 1}, 0, &tree), Pointwise(DoubleNear(1e-12), {1.0}));
    nk_spa_tr_del(&tree);
}

TEST(RaySurface, MeetsAGrazingRayWhereItEntersAndTouchesOneThatPassesWithinTheTolerance) {
    constexpr double kTolerance = 1e-4;
    // Rays start 6 before their closest approach, at b = 2 - depth from the centre of a ball of radius 2. One that
    // crosses enters at 6 - sqrt(4 - b^2); one that only touches is met once where it runs within the tolerance, that
    // is within sqrt((2 + tolerance)^2 - b^2) of its closest approach.
    const auto halfChord = [](double radius, double depth) {
        // A depth of 1e-4 with radius 2 gives about 0.02, so that ray enters at 5.98.
        return std::sqrt(radius * radius - std::pow(2 - depth, 2));
    };
    // An empty t expects a miss, and -0.99e-4 and -1.01e-4 lie on either side of the tolerance. No
    // depth exceeds the tolerance, so the whole chord of a crossing ray lies within it, and one
    // hit stands for entry and exit.
    const struct {
        double depth;
        std::optional<double> t;
        double within;
    } cases[] = {{1e-4, 6 - halfChord(2, 1e-4), 1e-9},
                 {1e-5, 6 - halfChord(2, 1e-5), 1e-9},
                 {1e-7, 6 - halfChord(2, 1e-7), 1e-8},
                 {-0.5e-4, 6, halfChord(2 + kTolerance, -0.5e-4)},
                 {-0.99e-4, 6, halfChord(2 + kTolerance, -0.99e-4)},
                 {-1.01e-4, {}, 0},
                 {-2e-4, {}, 0}};
    for (const Vec3& centre : {Vec3{}, Vec3{1e4, -2e4, 5e3}}) {
        const SurfaceRecord ball = record(sphere(2, centre));
        for (const auto& [depth, t, within] : cases)
            for (int k = 0; k < 40; ++k) {
                const Vec3 nearest = normalized(Vec3{std::sin(k), std::cos(3 * k), std::sin(7 * k + 1)});
                // The cross product makes the ray perpendicular to nearest, which puts the closest
                // approach at t = 6.
                const Vec3 along = normalized(cross(nearest, Vec3{std::cos(5 * k), std::sin(11 * k), std::cos(2 * k)}));
                const Vec3 origin = centre + (2 - depth) * nearest - 6 * along;
                const double from[] = {origin.x, origin.y, origin.z};
                const double direction[] = {along.x, along.y, along.z};
                nk_rsxd* hits = nullptr;
                ASSERT_EQ(nk_x_ray_srf_eps(from, direction, ball.get(), 0, kTolerance, nullptr, &hits), 0);
                Values found;
                for (const nk_rsxd* hit : nk::ring(hits)) found.push_back(hit->t);
                nk_db_rsxd(&hits);
                // Rounding grows with the coordinates; at the second centre this allows about
                // 2.3e-8 more.
                EXPECT_THAT(found, Pointwise(DoubleNear(within + 1e-12 * norm(centre)), t ? Values{*t} : Values{}))
                    << "depth " << depth << ", ray " << k << " by " << centre.x;
            }
    }
}

TEST(RaySurface, MeetsAGrazingRayWhereItEntersAtAPoleASeamAndACornerOfThePatches) {
    // Where a ray grazes a surface near a pole or where patches meet, the closest approach of each pair of pieces can
    // lie off both crossings. Rays run at depth d inside a tube of radius 1 at its equators, crossing d (2 - d) from
    // their closest approach, or d below the top of a ball of radius 2, 1e-4 aside from its pole.
    constexpr double kTolerance = 1e-4;
    constexpr double kDepth = 1e-6;
    const double halfChord = std::sqrt(kDepth * (2 - kDepth));
    // The squared distance of the ray from the ball's centre, 1e-4 aside and 2 - 1e-7 up. It
    // leaves half a chord of about 6.2e-4.
    const double b2 = 1e-8 + std::pow(2 - 1e-7, 2);
    for (const Vec3& centre : {Vec3{}, Vec3{1e4, -2e4, 5e3}}) {
        const nk::Surface ring =
            nk::revolved(nk::arc(centre + Vec3{3, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2 * kPi), centre, {0, 0, 1});
        const nk::Surface ball = sphere(2, centre);
        // The inner equator has radius 2, so 2 + kDepth is just inside the tube. The ray starts 3
        // below the equator, which puts its closest approach at t = 3.
        const auto across = [](double radius, double angle) {
            return Vec3{radius * std::cos(angle), radius * std::sin(angle), -3};
        };
        const struct {
            const char* name;
            const nk::Surface& surface;
            Vec3 origin, direction;
            double t;
        } cases[] = {{"inner equator, on a corner", ring, across(2 + kDepth, 0), {0, 0, 1}, 3 - halfChord},
                     {"inner equator, by the seam", ring, across(2 + kDepth, -1e-9), {0, 0, 1}, 3 - halfChord},
                     {"inner equator, on a joint", ring, across(2 + kDepth, kPi / 2), {0, 0, 1}, 3 - halfChord},
                     {"over a pole", ball, {-5, 1e-4, 2 - 1e-7}, {1, 0, 0}, 5 - std::sqrt(4 - b2)},
                     {"over a pole, the other way", ball, {1e-4, 5, 2 - 1e-7}, {0, -1, 0}, 5 - std::sqrt(4 - b2)}};
        for (const auto& c : cases) {
            const Values found =
                rayParameters(record(c.surface).get(), centre + c.origin, c.direction, 0, nullptr, kTolerance);
            // Stops before front() is called on an empty vector. Only the first hit is compared,
            // so it is left open whether the exit is listed too.
            ASSERT_FALSE(found.empty()) << c.name;
            // Far out, the coordinates' rounding moves a crossing at so shallow an angle by 2e-8 along the ray.
            EXPECT_NEAR(found.front(), c.t, 1e-9 + 2e-12 * norm(centre)) << c.name << " by " << centre.x;
        }
    }
}

TEST(CurveSurface, TellsCrossingsTouchesAndStretches) {
    struct Hit {
        Vec3 point;
        int kind = NK_CROSSING_POINT;
    };
    const nk::Spline upright = nk::arc({}, {1, 0, 0}, {0, 0, 1}, 2 * kPi);
    const nk::Spline slanted = nk::arc({}, {1, 0, 0}, {0, 0.6, 0.8}, kPi);
    const double x = std::sqrt(0.75);
    // The curve can consist of several splines. In "landing and leaving" the last two lie in the
    // plane of the table, which ends at y = 2, so a single stretch runs across their joint from
    // (0, 0, 0) to (1, 2, 0).
    const struct {
        const char* name;
        std::vector<nk::Spline> curve;
        nk::Surface surface;
        std::vector<Hit> expected;
        double within = 1e-10;
    } cases[] = {{"crossings", {upright}, table(0.5), {{{x, 0, 0.5}}, {{-x, 0, 0.5}}}},
                 {"through its own seam", {upright}, table(0), {{{1, 0, 0}}, {{-1, 0, 0}}}},
                 {"at joints", nk::bezierSpans(upright), table(0), {{{1, 0, 0}}, {{-1, 0, 0}}}},
                 {"tangent", {upright}, table(1), {{{0, 0, 1}}}, 1e-4},
                 {"apart", {upright}, sphere(1.001), {}},
                 {"on a sphere", {slanted}, sphere(1), {{{1, 0, 0}, NK_OVERLAP_START}, {{-1, 0, 0}, NK_OVERLAP_END}}},
                 {"landing and leaving",
                  {nk::line({0, 0, 1}, {0, 0, 0}), nk::line({0, 0, 0}, {1, 0, 0}), nk::line({1, 0, 0}, {1, 5, 0})},
                  table(0),
                  {{{0, 0, 0}, NK_OVERLAP_START}, {{1, 2, 0}, NK_OVERLAP_END}},
                  2e-5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nk::Owned<nk_curve> curve(nk::toCurve(c.curve));
        const SurfaceRecord surface = record(c.surface);
        const nk::Owned<nk_csxh> header(nk_bld_csxh_eps(curve.get(), surface.get(), 1e-5, nullptr));
        int error = 1;
        // Stops on a different count, because the loop below advances expected with each hit and
        // must not run past its end.
        ASSERT_EQ(nk_x_crv_srf_eps(header.get(), &error), std::ssize(c.expected));
        EXPECT_EQ(error, 0);
        auto expected = c.expected.begin();
        for (const nk_csxd* hit : nk::ring(header->first)) {
            // A hit's t belongs to the spline it names, not to the curve as a whole.
            EXPECT_LT(distance(c.curve[hit->spline].point(hit->t), expected->point), c.within);
            EXPECT_LT(distance(c.surface.point(hit->uv), hit->point), 1.1e-5);
            EXPECT_EQ(hit->kind, expected++->kind);
        }
    }
}

TEST(CurveSurface, RefusesWeightsThatAreNotPositive) {
    const nk::Owned<nk_curve> curve(nk::toCurve(nk::line({0, 0, 0.5}, {2, 0, 0.5})));
    const SurfaceRecord surface = record(cylinder());
    // Index 3 of a control point is its weight. With positive weights the line would cross the
    // wall at x = 1, so the count of 0 comes from the refusal.
    surface->first->nextU->cv[3] = -1;
    nk_csxh* header = nk_bld_csxh_eps(curve.get(), surface.get(), 1e-5, nullptr);
    // Starts at 0, unlike in the test above, because here the call has to set it.
    int error = 0;
    EXPECT_EQ(nk_x_crv_srf_eps(header, &error), 0);
    EXPECT_NE(error, 0);
    nk_db_csxh_eps(&header);
}

}  // namespace
