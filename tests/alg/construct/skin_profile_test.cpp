/*
 * Skins surfaces through section curves and sweeps profiles along rails, then measures the results
 * against shapes with a known formula or at points worked out by hand. For skins, prepare() loads
 * the sections and returns parameters with as many ranges; a later setInputs() can swap the curves
 * under the same ranges. For sweeps, rails and profiles stay on the ZRTProfile between calls,
 * while swept() sets the parameters afresh, computes and returns the one surface expected.
 */
#include <quillory/ZRTProfile.h>
#include <quillory/ZRTSkin.h>

#include "modelling_fixtures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using nk::kPi;
using nk::Vec3;

ZRTSkinParameters prepare(ZRTSkin& skin, const std::vector<nk::Spline>& sections) {
    std::list<ZRTSkin::Curves> curves;
    for (const nk::Spline& section : sections) curves.push_back({shared(section)});
    skin.setInputs(curves, {}, {}, 1e-3, 1e-3);
    ZRTSkinParameters p;
    p.mRangeStarts.assign(sections.size(), 0);
    p.mRangeEnds.assign(sections.size(), 1);
    return p;
}

TEST(Skin, PassesThroughItsSectionsWithoutTwisting) {
    // The same circle as the plain middle one, but starting 53 degrees round and running the other
    // way, so the skin must realign and reverse it.
    const nk::Spline turned = nk::arc({0, 0, 2}, {1.2, 1.6, 0}, {1.6, -1.2, 0}, 2 * kPi);
    for (const nk::Spline& middle : {circle(2, {0, 0, 2}), turned}) {
        ZRTSkin skin;
        const std::vector sections{circle(1), middle, circle(1, {0, 0, 4})};
        ZRTSkinParameters p = prepare(skin, sections);
        ASSERT_TRUE(skin.computeSurfaces(p));
        ASSERT_TRUE(ZRTSkin(skin).computeSurfaces(p));
        ASSERT_EQ(skin.getResults().size(), 1u);
        for (const nk::Spline& section : sections) EXPECT_LT(distanceOf(section, skin.getResults().front()), 0.01);
        // Radii 1, 2 and 1 at z = 0, 2 and 4 lie on the parabola 2 - (z - 2)^2 / 4, which gives
        // 1.75 at z = 1.
        EXPECT_TRUE(isNear(pointOn(skin.getResults().front(), 0.25, 0.25), {0, 1.75, 1}, 0.01));
        p.mSectionMode = true;
        ASSERT_TRUE(skin.computeSurfaces(p));
        EXPECT_EQ(skin.getResults().size(), 2u);
    }
}

TEST(Skin, CrownsAndTrimsTwoSections) {
    ZRTSkin skin;
    ZRTSkinParameters p = prepare(skin, {nk::line({0, 0, 0}, {8, 0, 0}), nk::line({8, 4, 0}, {0, 4, 0})});
    p.mAbsoluteCrown = 1;
    p.mProportionalCrown = 0.5;
    // The second line runs against the first, and its range is expected to count after it is
    // turned round: both halves then cover x = 4 to 8, with the middle at 6. Taken before the
    // turn, they would put it at 4.
    p.mRangeStarts = {0.5, 0.5};
    const struct {
        int mode;
        bool invert;
        double height;
    } cases[] = {{0, false, 0}, {2, false, 1}, {2, true, -1}, {1, false, 2}};
    // The lines are 4 apart, so the proportional crown of 0.5 in mode 1 raises the middle by 2;
    // mode 2 takes the absolute crown of 1 as it is.
    for (const auto& [mode, invert, height] : cases) {
        p.mCrownMode = mode;
        p.mInvertCrown = invert;
        ASSERT_TRUE(skin.computeSurfaces(p));
        EXPECT_TRUE(isNear(pointOn(skin.getResults().front(), 0.5, 0.5), {6, 2, height}, 1e-6));
    }
}

TEST(Skin, ClosesARingWithTheStructureAskedFor) {
    std::vector<nk::Spline> sections;
    for (int k = 0; k < 8; ++k) {
        const Vec3 out{std::cos(k * kPi / 4), std::sin(k * kPi / 4), 0};
        sections.push_back(nk::arc(5 * out, out, {0, 0, k % 3 ? 1.0 : -1.0}, 2 * kPi));
    }
    ZRTSkin skin;
    ZRTSkinParameters p = prepare(skin, sections);
    p.mTopologyMode = 1;
    p.mExplicitParameterization = true;
    p.mDegreeU = 4;
    p.mSpanModeU = 0;
    p.mSpansU = 12;
    ASSERT_TRUE(skin.computeSurfaces(p));
    const SurfaceHandle ring = skin.getResults().front();
    EXPECT_EQ(std::tie(ring->degreeU, ring->spansU, ring->formV), std::tuple(4, 12, NK_PERIODIC));
    EXPECT_LT(largest(ring, [](Vec3 q) { return std::hypot(norm(q.xy()) - 5, q.z) - 1; }), 0.01);
}

TEST(Skin, ChainsCurvesOnSurfacesAndSplitsAtTheirJoints) {
    ZRTSkin skin;
    ZRTSkinParameters p = prepare(skin, {circle(), circle()});
    EXPECT_FALSE(skin.computeSurfaces(p));
    const ZRTSkin::Curves bent{shared(nk::line({0, 0, 3}, {1, 0, 3})), shared(nk::line({1, 3, 3}, {1, 0, 3}))};
    skin.setInputs({bent, {}}, {{}, {shared(polyline({{0, 0}, {1, 0}, {1, 1}}, 2))}}, {{}, {shared(plane(2, 2))}}, -1,
                   -1);
    ASSERT_TRUE(skin.computeSurfaces(p));
    ASSERT_EQ(skin.getResults().size(), 2u);
    // The corners (1, 0, 3) and (2, 0, 0) of the two sections meet at the split, and this is the
    // point midway between them.
    EXPECT_TRUE(isNear(pointOn(skin.getResults().front(), 1, 0.5), {1.5, 0, 1.5}, 1e-6));
    EXPECT_FALSE(skin.computeSurfaces({}));
    p.mRangeEnds[1] = std::nan("");
    EXPECT_FALSE(skin.computeSurfaces(p));
    EXPECT_FALSE(skin.computeSurfaces(prepare(skin, {circle()})));
    // The refused computations, even the one with new inputs, leave the last good results in
    // place.
    EXPECT_EQ(skin.getResults().size(), 2u);
}

TEST(Skin, FollowsACurveOverTheSeamOfItsSurface) {
    const nk::Surface tube = cylinder(2, 3);
    const double period = tube.domain().u.length(), seam = tube.domain().u.hi;
    ZRTSkin skin;
    ZRTSkinParameters p = prepare(skin, {circle(), circle()});
    p.mDeviationTolerance = 1e-4;
    skin.setInputs({{}, {shared(nk::line({-1, 1, 5}, {1, 1, 5}))}},
                   {{shared(nk::line({seam - period / 10, 0.5, 0}, {seam + period / 10, 0.5, 0}, {0, 1}, 2))}, {}},
                   {{shared(tube)}, {}}, 1e-4, 1e-3);
    ASSERT_TRUE(skin.computeSurfaces(p));
    const SurfaceHandle result = skin.getResults().front();
    // The curve's last tenth of a period lies beyond the end of the domain, so its end is expected
    // wrapped round to just after the domain's start.
    const double starts[] = {seam - period / 10, seam, tube.domain().u.lo + period / 10};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(isNear(pointOn(result, k / 2.0, 0), tube.point({starts[k], 0.5}), 1e-3)) << k;
}

SurfaceHandle swept(ZRTProfile& sweep, const ProfileParameters& p = {}) {
    sweep.setParameters(p);
    EXPECT_TRUE(sweep.computeSurfaces());
    ZRTProfile::Surfaces surfaces;
    ZRTProfile::Curves curves;
    sweep.getResults(surfaces, curves, false);
    EXPECT_EQ(surfaces.size(), 1u);
    // After a failed sweep the plane lets the caller's checks go on, instead of reading the front
    // of an empty list.
    return surfaces.empty() ? shared(plane()) : surfaces.front();
}

TEST(Profile, SweepsATorusAndCarriesItsProfile) {
    for (const double sweepAngle : {2 * kPi, kPi / 2}) {
        ZRTProfile sweep;
        sweep.setRailCurve({shared(nk::arc({}, {10, 0, 0}, {0, 10, 0}, sweepAngle))});
        sweep.setProfileCurves({{shared(nk::arc({10, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2 * kPi))}}, {}, {false});
        EXPECT_LT(largest(swept(sweep), [](Vec3 q) { return std::hypot(norm(q.xy()) - 10, q.z) - 1; }), 0.002);

        ZRTProfile::Curves curves;
        ProfileTransform doubled(1);
        doubled.mScaleX = doubled.mScaleY = 2;
        // (0, 10, 0) lies on both rails, where they run along x, so the doubled circle stands in
        // the plane x = 0 with radius 2.
        ASSERT_TRUE(sweep.getProfile({0, 10, 0}, doubled, curves));
        EXPECT_LT(largest(nk::flatten(curves.front().get()),
                          [](Vec3 q) {
                              return std::hypot(distance(q, {0, 10, 0}) - 2, q.x);
                          }),
                  1e-6);
        skLinear::Range3d box;
        sweep.boundingBox(box);
        EXPECT_NEAR(box.size()[2], 0, 1e-9);
        EXPECT_GE(box.size()[0], 2 - 1e-9);
    }
}

TEST(Profile, FollowsItsOrientationLimitsAndPoint) {
    ZRTProfile sweep;
    sweep.setRailCurve({shared(nk::arc({}, {10, 0, 0}, {0, 10, 0}, kPi / 2))});
    EXPECT_FALSE(sweep.computeSurfaces());
    std::vector<int> codes;
    EXPECT_EQ(sweep.getErrorCodes(codes), 1);
    sweep.setProfileCurves({{shared(nk::line({10, 0, 0}, {11, 0, 1}))}}, {}, {false});
    // The profile's end stands (1, 0, 1) off the rail's start. Turned by a right angle with the
    // rail, this becomes (0, 1, 1), added to (0, 10, 0); in the mode set below it stays (1, 0, 1).
    EXPECT_TRUE(isNear(pointOn(swept(sweep), 1, 1), {0, 11, 1}, 1e-6));
    ProfileParameters parallel;
    parallel.mOrientationMode = 2;
    EXPECT_TRUE(isNear(pointOn(swept(sweep, parallel), 1, 1), {1, 10, 1}, 1e-6));
    sweep.setLimits({10, 0, 0}, {6, 8, 0});
    // The profile's far end now rides on the rail, so it finishes at the second limit itself. The
    // swept() call without parameters also drops the orientation mode set above.
    sweep.setProfilePoint({11, 0, 1});
    EXPECT_TRUE(isNear(pointOn(swept(sweep), 1, 1), {6, 8, 0}, 1e-6));
}

TEST(Profile, TurnsWithItsBaseOrTarget) {
    const nk::Spline twisting = nk::line({1, 0, 0}, {0, 1, 4});
    const Vec3 ribbon[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 4}, {0, 1, 4}};
    for (const bool onBase : {true, false}) {
        ZRTProfile sweep;
        sweep.setRailCurve({shared(nk::line({0, 0, 0}, {0, 0, 4}))});
        sweep.setProfileCurves({{shared(nk::line({0, 0, 0}, {1, 0, 0}))}}, {}, {false});
        if (onBase) sweep.setBaseSurfaces({shared(nk::Surface(nk::Basis::bezier(1), nk::Basis::bezier(1), ribbon))});
        sweep.setTargetCurves({shared(twisting)});
        EXPECT_TRUE(isNear(pointOn(swept(sweep), 1, 1), {0, 1, 4}, onBase ? 1e-6 : 0.2));
    }
}

TEST(Profile, SpansTwoRailsAndBlendsProfiles) {
    ZRTProfile sweep;
    sweep.setRailCurves({shared(nk::line({0, 0, 0}, {0, 10, 0}))}, {shared(nk::line({4, 10, 0}, {2, 0, 0}))});
    sweep.setProfileCurves({{shared(nk::arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, kPi))}}, {}, {false});
    ProfileParameters p;
    p.mOrientationType = 6;
    EXPECT_TRUE(isNear(pointOn(swept(sweep, p), 0.5, 1), {2, 10, 1}, 1e-3));
    p.mScaling = 1;
    // The rails are 2 apart at the start and 4 at the end, so scaling doubles the height of the
    // half circle along with its width.
    EXPECT_TRUE(isNear(pointOn(swept(sweep, p), 0.5, 1), {2, 10, 2}, 1e-3));

    ZRTProfile cone;
    cone.setRailCurve({shared(nk::line({0, 0, 0}, {0, 0, 4}))});
    cone.setProfileCurves({{shared(circle(3, {0, 0, 4}))}, {shared(circle(1))}}, {}, {true, false});
    EXPECT_LT(largest(swept(cone), [](Vec3 q) { return norm(q.xy()) - 1 - q.z / 2; }), 1e-3);
    // Clears the two-rail settings. Transition 3 is expected to give the radius 1 + z^2 / 8: 1.5
    // halfway up, where the first cone has 2, and 3 at the top in both.
    p = {};
    p.mTransition = 3;
    EXPECT_LT(largest(swept(cone, p), [](Vec3 q) { return norm(q.xy()) - 1 - q.z * q.z / 8; }), 1e-3);
}

TEST(ProfileParameters, LeaveOutTolerancesAndUnusedMembers) {
    ProfileParameters a, b;
    a.mDistanceTolerance = 1;
    a.mScaling = 2;
    EXPECT_EQ(a, b);
    // The differing mScaling went unnoticed under the default orientation type; under type 9 it
    // must count.
    a.mOrientationType = b.mOrientationType = 9;
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    // Assignment leaves the tolerance of b at 0.001 although a holds 1, so a plain memberwise copy
    // would fail here.
    EXPECT_EQ(b.mDistanceTolerance, 0.001);
}

}  // namespace
