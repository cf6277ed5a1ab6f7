/*
 * Checks the construction tools of defn on shapes whose exact answers are known, such as circles,
 * a cylinder, a quarter bend and trimmed flat faces. Blends are compared by arc length, because
 * their shape is fixed but not the speed of their parameter. Rails and surface sets are built from
 * raw pointers, so the records stay in named owners while they are in use.
 */
#include "NurbsFixtures.h"

#include <defn/Rail.h>
#include <defn/SurfaceSet.h>
#include <defn/fillet_section.h>
#include <defn/four_sided_face.h>
#include <defn/hermite.h>
#include <defn/primary_fillet.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/split_face.h>

#include <array>

namespace {

using namespace nk;
using namespace defn;
using fixtures::isNear;

TEST(BlendCurve, ContinuesSpaceCurvesToThirdOrder) {
    const Spline curve = fixtures::wavyCurve(5, 4, NK_OPEN, true);
    const CurvePoint from = curve.evaluate(0.7, 3), to = curve.evaluate(3.2, 3);
    const Spline blend = blendCurve({from, 3, 2.0, 1.4}, {to, 3, 3.0, 0.7});
    // Position and three derivatives at both ends make eight conditions, just as many as degree 7
    // has control points.
    ASSERT_EQ(blend.degree(), 7);
    for (const auto& [t, given] : {std::pair(0.0, from), std::pair(1.0, to)}) {
        const CurvePoint actual = byArcLength(blend.evaluate(t, 3)), expected = byArcLength(given);
        EXPECT_TRUE(isNear(actual.d1, expected.d1, 1e-10));
        EXPECT_TRUE(isNear(actual.d2, expected.d2, 1e-9));
        EXPECT_TRUE(isNear(actual.d3, expected.d3, 1e-8));
    }
}

TEST(FilletSection, IsRoundOrHasTheCentreRadiusUpToAHalfTurn) {
    for (const double sweep : {0.05, kPi / 2, kPi}) {
        const CurvePoint start{{2, 0, 0}, {0, 1, 0}, {}, {}};
        const CurvePoint end{
            {2 * std::cos(sweep), 2 * std::sin(sweep), 0}, {-std::sin(sweep), std::cos(sweep), 0}, {}, {}};
        const Spline round = filletSection(start, end, {.circular = true, .arcTolerance = 1e-6});
        for (int i = 0; i <= 20; ++i) EXPECT_NEAR(norm(round.point(i / 20.0)), 2, 1e-6) << sweep;
        for (const int order : {1, 2, 3}) {
            const Spline blend = filletSection(start, end, {.order = order, .centreRadius = 1.2});
            ASSERT_TRUE(blend.valid()) << sweep;
            // By arc length the second derivative is the curvature vector, so a radius of 1.2
            // shows as a norm of about 0.833.
            EXPECT_NEAR(norm(byArcLength(blend.evaluate(0.5, 2)).d2), 1 / 1.2, 1e-8) << sweep;
        }
    }
}

TEST(FilletSection, ReachesTheCentreRadiusOfItsFormFactor) {
    for (const int order : {1, 2})
        for (const double formFactor : {0.05, 0.8, 50.0})
            for (const double angle : {0.3, kPi / 2, 3.0}) {
                double ratio = 0;
                ASSERT_EQ(qb_form_factor_centralK_ratio(order, 0, 5, formFactor, angle, &ratio), 1);
                EXPECT_NEAR(ratio, 1, 1e-8);
            }
    double ratio = 0;
    for (const auto& [order, formFactor, angle] :
         {std::tuple(3, 0.8, 1.0), std::tuple(2, 0.0, 1.0), std::tuple(2, 0.8, 0.0), std::tuple(1, 0.8, kPi)})
        EXPECT_EQ(qb_form_factor_centralK_ratio(order, 0, 5, formFactor, angle, &ratio), 0);
}

TEST(Rail, MeasuresByArcLengthAndCarriesItsFrameRoundACorner) {
    // The bend is made from (0, 2, 0) to (2, 0, 0), so its flag of 1 turns it round to end where
    // the rise begins. Both parts are pi long.
    const auto bend = fixtures::record(arc({}, {0, 2, 0}, {2, 0, 0}, kPi / 2));
    const auto rise = fixtures::record(line({0, 2, 0}, {0, 2, kPi}));
    nk_ob* const curves[] = {bend.get(), rise.get()};
    const std::int32_t flags[] = {1, 0};
    const auto rail = Rail::of(curves, flags);
    ASSERT_TRUE(rail);
    EXPECT_NEAR(rail->length(), 2 * kPi, 1e-9);
    // A sixth of 2 pi is an arc length of pi / 3, which on radius 2 is 30 degrees from (2, 0, 0).
    EXPECT_TRUE(isNear(rail->point(1.0 / 6), {std::sqrt(3.0), 1, 0}, 1e-8));
    EXPECT_NEAR(rail->closest({5, 5, 0}), 0.25, 1e-9);
    ASSERT_EQ(rail->corners().size(), 1u);
    EXPECT_TRUE(isNear(rail->frame(0.25).binormal, {0, 0, 1}, 1e-9));
    // The bend ends with its normal along -y. Turning the tangent there from -x to z is a rotation
    // about y, which leaves that normal as it is.
    EXPECT_TRUE(isNear(rail->frame(0.9).normal, {0, -1, 0}, 1e-9));

    const auto loop = Rail::of({fixtures::wavyCurve(3, 7, NK_PERIODIC)});
    ASSERT_TRUE(loop && loop->closed());
    EXPECT_TRUE(isNear(loop->frame(1).normal, loop->frame(0).normal, 1e-9));
}

TEST(SurfaceSet, FollowsATargetOverJointsSeamsAndTheRim) {
    const Surface tube = fixtures::cylinder(2, 2);
    const auto lower = fixtures::record(restricted(tube, Direction::V, {0, 0.5}));
    // Reversing U turns the normal over, and the flag of 1 makes up for it, so the height stays +1
    // past the joint at z = 1.
    const auto upper = fixtures::record(reversed(restricted(tube, Direction::V, {0.5, 1}), Direction::U));
    nk_ob* const objects[] = {lower.get(), upper.get()};
    const std::int32_t flags[] = {0, 1};
    const auto set = SurfaceSet::of(objects, flags);
    ASSERT_TRUE(set);
    SetFoot foot;
    // The target climbs a helix of more than two turns, so it passes the seam as well as the
    // joint. The steps go from 0.98 to 1.03 and from 1.98 to 2.03, clear of the joint and the rim,
    // where the answer would hang on rounding.
    for (double z = 0.03; z < 2.4; z += 0.05) {
        const Vec3 radial{std::cos(6 * z), std::sin(6 * z), 0};
        foot = set->follow(3 * radial + Vec3{0, 0, z}, foot);
        EXPECT_TRUE(isNear(foot.point, 2 * radial + Vec3{0, 0, z}, 1e-9));
        EXPECT_NEAR(foot.height, 1, 1e-9);
        EXPECT_EQ(foot.member, z > 1);
        EXPECT_EQ(foot.inside, z < 2);
        EXPECT_TRUE(isNear(byArcLength(set->normalSection(foot, cross(radial, {0, 0, 1}))).d2, -0.5 * radial, 1e-9));
    }
}

/// The two faces into which a line of the unit square cuts a surface; the first holds the parameters (0, 0).
std::array<Owned<nk_face>, 2> halvesOf(const Surface& surface, const Vec3& from, const Vec3& to) {
    nk_face* face = nk_face_srf(toRecord(surface));
    nk_f_split_t(face, nullptr, fixtures::curveRecord(line(from, to, {0, 1}, 2)).get(), 1, 1e-6, 0, nullptr, nullptr,
                 nullptr);
    // The two faces are linked in a ring, so next leads from either one to the other.
    if (!nk_q_f_uv_act(face, 0, 0)) face = face->next;
    return {Owned<nk_face>(face), Owned<nk_face>(face->next)};
}

TEST(SurfaceSet, LeavesAFaceWhereItIsTrimmed) {
    const auto flat = halvesOf(fixtures::plane(), {0.5, 0, 0}, {0.5, 1, 0});
    // The ramp passes z = 0 at x = 0.5, where it meets the flat half. At x = 0.6 the target is
    // 0.05 from the untrimmed plane but about 0.07 from the ramp, so only the trim makes the ramp
    // the right member.
    const auto ramp = halvesOf(extruded(line({0, 0, 0.1}, {1, 0, -0.1}), {0, 1, 0}), {0.5, 0, 0}, {0.5, 1, 0});
    nk_ob* const objects[] = {flat[0].get(), ramp[1].get()};
    const auto set = SurfaceSet::of(objects, nullptr);
    ASSERT_TRUE(set);
    SetFoot foot;
    for (const double x : {0.1, 0.45, 0.6, 1.2, 0.3, -0.2}) {
        foot = set->follow({x, 0.5, 0.05}, foot);
        EXPECT_EQ(foot.member, x > 0.5) << x;
        EXPECT_EQ(set->closest({x, 0.5, 0.05}).member, x > 0.5) << x;
        EXPECT_EQ(foot.inside, x > 0 && x < 1) << x;
    }
}

TEST(FourSidedFace, RefusesThreeAndFiveSides) {
    // Cutting off a corner leaves a triangle and a pentagon.
    for (const auto& face : halvesOf(fixtures::plane(), {0.5, 0, 0}, {0, 0.5, 0})) {
        nk_surface* result = nullptr;
        EXPECT_LT(qb_4sided_face_to_srf(face.get(), 3, 3, 1, 1, 1, 1e-4, 0.01, &result), 0);
        EXPECT_EQ(result, nullptr);
    }
}

}  // namespace
