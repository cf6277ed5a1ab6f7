/*
 * Builds flanges from a floor and a rail and measures single cross sections against positions
 * worked out by hand. A build goes through numbered stages: a wall on the rail, a fillet between
 * floor and wall, then the hem with its flange. rebuildWhat names the first stage that is out of
 * date and initialiseForCrossSections runs from there, returning 6 when all went well and a lower
 * number for the stage that failed. Sections can be asked for only after that. Most tests change
 * the parameters of a ready-made flange between loading and the first build.
 */
#include "CurvedPanel.h"

#include <defn/msf_header.h>
#include <gmock/gmock.h>
#include <nk/closest.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <quillory/FilletFlange.h>

#include <filesystem>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::toVec;
using nk::Vec3;
using P = FilletFlangeParameters;

// Loads the floor and one rail with flags of 0 and sets a circular fillet of radius 2, but builds
// nothing, so a test can still change parameters before its first rebuild.
FilletFlange flangeOn(FilletFlange::Objects base, const nk::Spline& rail) {
    FilletFlange flange;
    // Sized before `base` is moved from on the next line.
    const std::vector<int> flags(base.size());
    flange.loadBaseObjects(std::move(base), flags);
    flange.loadRail({skNK::NKSharedHandle<nk_curve>(toCurve(rail))}, {0});
    flange.parameters().mFilletContinuity = kG1Circular;
    flange.parameters().mFilletRadius = 2;
    return flange;
}

/// On z = 0, anticlockwise from (50, 0, 0).
FilletFlange roundFlange(double sweep = nk::kPi / 2) {
    const nk::Surface floor = parallelogram({-60, -60, 0}, {60, -60, 0}, {-60, 60, 0});
    return flangeOn({skNK::NKSharedHandle<nk_ob>(toRecord(floor))}, nk::arc({}, {50, 0, 0}, {0, 50, 0}, sweep));
}

// Starts at the stage that rebuildWhat finds out of date, so parameters may be changed freely
// between two calls.
int rebuild(FilletFlange& flange) { return flange.initialiseForCrossSections(flange.rebuildWhat()); }

// A failed section is reported with its parameter, but the function still returns, with the
// geometry as far as it was filled in.
CrossSectionGeometry sectionAt(FilletFlange& flange, double t) {
    CrossSectionGeometry geometry;
    EXPECT_NE(flange.createCrossSection01(t, nullptr, &geometry), nullptr) << t;
    return geometry;
}

void ramp(skModeling::ValueSpline& function, double from, double to) {
    function.AddValuePair(0, from);
    function.AddValuePair(1, to);
}

TEST(FilletFlange, FollowsItsRailFromTheStartForEveryFlip) {
    for (const double sweep : {nk::kPi / 2, 2 * nk::kPi})
        for (int flips = 0; flips < 4; ++flips) {
            FilletFlange flange = roundFlange(sweep);
            flange.parameters().mWallFlip = flips & 1;
            flange.parameters().mFilletFlip = flips & 2;
            ASSERT_EQ(flange.initialiseForCrossSections(FilletFlange::kFromWall), 6);
            // The height is 1.5 times the height at which the ball touches the wall: 1.5 * 2 = 3
            // on a flat floor.
            EXPECT_NEAR(flange.calculateWallHeight(), 3, 1e-9);
            for (const double t : {0.0, 0.37, 1.0}) {
                const Vec3 out{std::cos(t * sweep), std::sin(t * sweep), 0}, up{0, 0, flips & 1 ? -1.0 : 1.0};
                const CrossSectionGeometry section = sectionAt(flange, t);
                // The section starts on the floor, 2 outside or inside the rail's radius of 50,
                // and ends on the wall at height 2. The flange adds 10 along the wall, hence 12.
                EXPECT_TRUE(isNear(toVec(section.mStartPoint), (flips & 2 ? 48 : 52) * out, 0.01));
                EXPECT_TRUE(isNear(toVec(section.mEndPoint), 50 * out + 2 * up, 0.01));
                EXPECT_TRUE(isNear(nk::flatten(section.mFlangeLine.get()).endPoint(), 50 * out + 12 * up, 0.01));
                // Compares directions through the cross product, so the plane's normal may point
                // either way along the rail.
                EXPECT_NEAR(norm(cross(toVec(section.mPlaneNormal), cross(out, up))), 0, 1e-3);
            }
        }
}

TEST(FilletFlange, EndsWhereItsParametersSay) {
    // This is sin 60 and cos 30.
    const double root = std::sqrt(0.75);
    // The distance from the axis and the height of the section's start and end and of the flange's end, at t = 1.
    const struct {
        void (*set)(P&);
        nk::Vec2 start, end, flangeEnd;
    } cases[] = {
        {[](P& p) { p.mFlangeAngle = 60; }, {52, 0}, {52 - 2 * root, 1}, {47 - 2 * root, 1 + 10 * root}},
        {[](P& p) { ramp(p.mFilletRadiusFunction, 1, 3); }, {53, 0}, {50, 3}, {50, 13}},
        {[](P& p) { ramp(p.mFlangeAngleFunction, 90, 180), ramp(p.mFlangeLengthFunction, 1, 4); },
         {52, 0},
         {52, 4},
         {56, 4}},
        {[](P& p) { p.mWantFlange = false; }, {52, 0}, {50, 2}, {50, 2}},
        {[](P& p) { p.mWallAngle = 30; }, {50 + 4 * root, 0}, {48 + 4 * root, 2}, {48 + 4 * root, 12}},
        {[](P& p) { ramp(p.mWallAngleFunction, 0, 30); }, {50 + 4 * root, 0}, {48 + 4 * root, 2}, {48 + 4 * root, 12}},
        {[](P& p) { p.mFilletContinuity = kG2Curvature, p.mParameterType = kCenterRadius, p.mFilletCenterRadius = 2; },
         {54, 0},
         {50, 4},
         {50, 14}},
        {[](P& p) {
             // At t = 1 the rail is at (0, 50, 0), so the pull is 0.6 outward and 0.8 up. The
             // section ends where it has that direction, at (52 - 2 * 0.8, 2 + 2 * 0.6), and the
             // flange adds (6, 8).
             p.mFlangeType = kPartingLine, p.mFlangePullVector = {0, 3, 4};
         },
         {52, 0},
         {50.4, 3.2},
         {56.4, 11.2}},
        {[](P& p) {
             p.mFlangeType = kPartingLine;
             // The line points down, opposite to the vector of the case before, and has to give
             // the same flange.
             p.mFlangePullObject.reset(toRecord(nk::line({}, {0, -3, -4})));
         },
         {52, 0},
         {50.4, 3.2},
         {56.4, 11.2}},
        {[](P& p) { p.mFlangeAngle = 30, p.mShiftMethod = kTouchCurve; },
         {51, 0},
         {50, 2 - 2 * root},
         {50 - 10 * root, 7 - 2 * root}},
        {[](P& p) { p.mFlangeAngle = 30, p.mShiftMethod = kTangentOnly; },
         {52, 0},
         {51, 2 - 2 * root},
         {51 - 10 * root, 7 - 2 * root}},
        {[](P& p) { ramp(p.mFlangeAngleFunction, 150, 30), p.mShiftMethod = kTouchEither; },
         {51, 0},
         {50, 2 - 2 * root},
         {50 - 10 * root, 7 - 2 * root}},
        {[](P& p) { p.mFlangeAngle = 150, p.mShiftMethod = kTouchEither; },
         {52, 0},
         {51, 2 + 2 * root},
         {51 + 10 * root, 7 + 2 * root}},
    };
    for (const auto& c : cases) {
        // Traces the index of the case, as the cases have no names.
        SCOPED_TRACE(&c - cases);
        FilletFlange flange = roundFlange();
        c.set(flange.parameters());
        ASSERT_EQ(rebuild(flange), 6);
        const CrossSectionGeometry section = sectionAt(flange, 1);
        // Folds a point into distance from the axis and height, the form of the table above.
        const auto radial = [](const skLinear::Point& p) { return nk::Vec2{std::hypot(p[0], p[1]), p[2]}; };
        EXPECT_LT(distance(radial(section.mStartPoint), c.start), 0.02);
        EXPECT_LT(distance(radial(section.mEndPoint), c.end), 0.02);
        EXPECT_LT(distance(radial(section.mFlangeEnd), c.flangeEnd), 0.02);
    }
}

TEST(FilletFlange, ShiftsAShapedHemUntilItIsTangentToACurvedWall) {
    FilletFlange flange = flangeOn(panelFaces(3, 2), panelRail());
    flange.parameters().mFilletContinuity = kG2Curvature;
    flange.parameters().mFlangeAngle = 130;
    // At 130 degrees the section bulges towards the wall before it turns back, so there is a
    // tangent point to shift to.
    flange.parameters().mShiftMethod = kTangentOnly;
    ASSERT_EQ(rebuild(flange), 6);
    EXPECT_TRUE(flange.hemFlange().parameters().mHasShift);
    const nk::SurfaceProjector floor(panelSurface());
    const nk::SurfaceProjector wall(nk::flatten(flange.railWall().resultObjects()[0].as<nk_surface>().get()));
    for (const double t : {0.1, 0.5, 0.77}) {
        const nk::Spline section = nk::flatten(sectionAt(flange, t).mSection.get());
        // The shift must not lift the section's start off the floor.
        EXPECT_LT(floor.closest(section.startPoint()).distance, 1e-6);
        double clearance = nk::kInfinity;
        for (int i = 0; i <= 100; ++i) {
            const Vec3 point = section.point(i / 100.0);
            const nk::SurfaceFoot foot = wall.closest(point);
            // The distance is signed by the wall's normal. A smallest value near 0 means that the
            // section touches the wall without crossing it.
            clearance = std::min(clearance, dot(point - foot.point, wall.surface().normal(foot.uv)));
        }
        EXPECT_NEAR(clearance, 0, 0.01);
    }
}

TEST(FilletFlange, CrossesAPole) {
    // The arc passes over (0, 0, 50), where the sphere's parameters collapse to a point.
    FilletFlange flange =
        flangeOn({skNK::NKSharedHandle<nk_ob>(toRecord(sphere(50)))}, nk::arc({}, {40, 0, 30}, {-30, 0, 40}, 1.8));
    ASSERT_EQ(rebuild(flange), 6);
    for (const double t : {0.0, 0.5, 1.0})
        EXPECT_NEAR(norm(toVec(sectionAt(flange, t).mEndPoint)), std::sqrt(52 * 52 + 4), 0.01);
}

/// A flange along a line of a cylinder of this radius round the axis through `origin` along `along`: the rail lies on
/// the line nearest to -up (inside, where the floor's normals face the axis) or to +up (outside, facing away), and
/// the floor spans 70 degrees to each side of it.
FilletFlange flangeOnCylinder(double radius, bool inside, const Vec3& origin, const Vec3& along, const Vec3& side) {
    // `down` points from the axis to the rail, so it is up itself when the flange stands outside.
    const Vec3 up = cross(along, side), down = inside ? -up : up;
    const double half = 70 * nk::kPi / 180, c = std::cos(half), s = std::sin(half);
    // With these two axes the arc runs from 70 degrees before `down` to 70 degrees after it. It is
    // 60 long against a rail of 40, which leaves 10 of floor beyond each end.
    const nk::Surface round =
        extruded(nk::arc(origin - 30 * along, radius * (c * down - s * side), radius * (s * down + c * side), 2 * half),
                 60 * along);
    // Reads the surface's own normal at the middle. The flag is set just when that normal is not
    // on the wanted side.
    const bool facesAxis = dot(round.normal({0.5, 0.5}), down) < 0;
    FilletFlange flange;
    flange.loadBaseObjects({skNK::NKSharedHandle<nk_ob>(toRecord(round))}, {facesAxis != inside});
    const Vec3 foot = origin + radius * down;
    flange.loadRail({skNK::NKSharedHandle<nk_curve>(toCurve(nk::line(foot - 20 * along, foot + 20 * along)))}, {0});
    flange.parameters().mFilletContinuity = kG1Circular;
    flange.parameters().mFilletRadius = 2;
    return flange;
}

TEST(FilletFlange, SizesItsWallFromWhereTheBallTouchesOnACurvedFloor) {
    const Vec3 far{1e4, -3e3, 2e3}, along = normalized(Vec3{1, 2, 2}), side = normalized(Vec3{2, -1, 0});
    const struct {
        double radius;
        bool inside;
        Vec3 origin, along, side;
    } cases[] = {
        {4.3, true, {}, {1, 0, 0}, {0, 1, 0}}, {7, true, far, along, side}, {4.3, false, {}, {1, 0, 0}, {0, 1, 0}},
        {3, false, far, along, side},          {40, true, {}, along, side},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The ball's centre lies 2 from the wall and R - 2 (inside) or R + 2 (outside) from the axis.
        const double fromAxis = c.inside ? c.radius - 2 : c.radius + 2, across = std::sqrt(fromAxis * fromAxis - 4);
        // Height above the rail at which the ball touches the wall. For R = 4.3 inside, the centre
        // is 2.3 from the axis, across = sqrt(5.29 - 4) = 1.136 and touch = 3.164. Inside, R must
        // be at least 4, or the root has no real value.
        const double touch = c.inside ? c.radius - across : across - c.radius;
        FilletFlange flange = flangeOnCylinder(c.radius, c.inside, c.origin, c.along, c.side);
        // Asked before any stage is built: the height comes from the inputs alone.
        EXPECT_NEAR(flange.calculateWallHeight(), 1.5 * touch, 1e-6);
        ASSERT_EQ(rebuild(flange), 6);
        const Vec3 up = cross(c.along, c.side), foot = c.origin + (c.inside ? -c.radius : c.radius) * up;
        PrimaryFillet& fillet = flange.primaryFillet();
        const skLinear::Range1d range = fillet.crossSectionRange();
        for (const double t : {0.0, 0.5, 1.0}) {
            const nk::Spline section =
                nk::flatten(fillet.crossSectionSpline(fillet.createCrossSection(range.min + t * range.size())).get());
            // Dropping the part along the rail leaves the distance from the rail within the
            // section's plane.
            const Vec3 end = section.endPoint() - foot;
            EXPECT_NEAR(norm(end - dot(end, c.along) * c.along), touch, 1e-3) << t;
        }
    }
}

TEST(FilletFlange, CrossesFromAPlaneToACylinderOverASmallStep) {
    // Flat for s < 0, then round a cylinder of radius 20. Both halves have the tangent (1, 0.5, 0)
    // at s = 0, but the curvature jumps there, so the fit gets a break at 0.
    const auto onFloor = [](double s) {
        return s < 0 ? Vec3{s, s / 2, 0} : Vec3{20 * std::sin(s / 20), s / 2, 20 * std::cos(s / 20) - 20};
    };
    const nk::Spline rail = nk::fitCurve(onFloor, {{.domain = {-30, 25}, .degree = 5, .breaks = {0}}, 1e-7})->spline;
    const nk::Surface round = extruded(nk::arc({0, -30, -20}, {0, 0, 20}, {20, 0, 0}, nk::kPi / 2), {0, 60, 0});
    // With 0.004 the plane lies a little above both the rail and the cylinder's edge, and the hem
    // must still cover more than 99 percent of the range.
    for (const double step : {0.0, 0.004}) {
        const nk::Surface flat = parallelogram({-40, -30, step}, {0, -30, step}, {-40, 30, step});
        FilletFlange flange =
            flangeOn({skNK::NKSharedHandle<nk_ob>(toRecord(flat)), skNK::NKSharedHandle<nk_ob>(toRecord(round))}, rail);
        flange.parameters().mFilletRadius = 3;
        ASSERT_EQ(rebuild(flange), 6) << step;
        EXPECT_GT(flange.hemFlange().crossSectionRange().size(), 0.99);
    }
}

TEST(FilletFlange, FindsTheSideOfATrimmedPanel) {
    for (const bool wallFlip : {false, true}) {
        const nk::Surface floor = parallelogram({-60, -60, 0}, {60, -60, 0}, {-60, 60, 0});
        // The loop's radius of 50 / 120 in a domain that spans 120 is 50 on the floor, so the rail
        // lies on the trimmed edge with floor only inside it.
        FilletFlange flange =
            flangeOn({skNK::NKSharedHandle<nk_ob>(trimmedFace(floor, {circleLoop({0.5, 0.5}, 50.0 / 120)}).release())},
                     nk::arc({}, {50, 0, 0}, {0, 50, 0}, 2));
        flange.parameters().mWallFlip = wallFlip;
        // The default side has no floor under the ball, so the build stops at the fillet. Once the
        // flip has been determined, the section starts at 48, inside the edge.
        EXPECT_EQ(rebuild(flange), 3);
        flange.parameters().mFilletFlip = flange.determineFilletFlip();
        flange.determineRailFlow();
        ASSERT_EQ(rebuild(flange), 6);
        EXPECT_TRUE(isNear(toVec(sectionAt(flange, 0).mStartPoint), {48, 0, 0}, 0.01));
    }
}

TEST(FilletFlange, RebuildsFromTheFirstStageThatChanged) {
    FilletFlange built = roundFlange();
    ASSERT_EQ(rebuild(built), 6);
    const std::pair<void (*)(P&), int> cases[] = {
        {[](P& p) { p.mWantFlange = false; }, 0}, {[](P& p) { p.mFilletRadius = 3; }, 2},
        {[](P& p) { p.mFilletVDegree = 4; }, 3},  {[](P& p) { p.mFlangeAngle = 45; }, 4},
        {[](P& p) { p.mFlangeLength = 1; }, 5},
    };
    for (const auto& [set, level] : cases) {
        // The flange is copied by assignment and only the copy is changed.
        FilletFlange copy;
        copy = built;
        set(copy.parameters());
        EXPECT_EQ(copy.rebuildWhat(), level);
        EXPECT_EQ(rebuild(copy), 6);
        // The original must still give its old flange, so the copies share no results that a
        // rebuild alters. The small offset asks for a section at a new parameter in each pass and
        // moves the point by far less than 0.01.
        EXPECT_TRUE(isNear(toVec(sectionAt(built, level / 1e6).mFlangeEnd), {50, 0, 12}, 0.01)) << level;
    }
    EXPECT_EQ(built.initialiseForCrossSections(FilletFlange::RebuildLevel{6}), 7);
}

TEST(FilletFlange, ReportsTheStageThatFailed) {
    FilletFlange empty;
    EXPECT_EQ(empty.rebuildWhat(), 2);
    EXPECT_EQ(empty.calculateWallHeight(), 3);
    EXPECT_EQ(empty.createCrossSection01(0.5, nullptr, nullptr), nullptr);
    EXPECT_EQ(rebuild(empty), 2);
    // The hem alone cannot be built on a flange whose earlier stages have never run.
    EXPECT_EQ(roundFlange().initialiseForCrossSections(FilletFlange::kHemOnly), 4);

    FilletFlange flange = roundFlange();
    ASSERT_EQ(rebuild(flange), 6);
    HemFlange& hem = flange.hemFlange();
    qb_msf_header* fillet = flange.primaryFillet().msf();
    EXPECT_EQ(HemFlange().updateData(fillet), -8);
    // The abort has to be cleared again, or it would also stop the updates below. An aborted
    // update leaves no flange behind, so its length is 0.
    qb_msf_set_abort(true);
    EXPECT_EQ(hem.updateData(fillet), -10);
    qb_msf_set_abort(false);
    EXPECT_EQ(hem.flangeLength(0.5), 0);
    EXPECT_EQ(hem.updateData(nullptr), -2);
    hem.parameters().mFlangeAngle = 0;
    EXPECT_EQ(hem.updateData(fillet), -3);
    // A parting line takes its direction from the pull, so the angle of 0 left from above no
    // longer decides the result.
    hem.parameters().mFlangeType = kPartingLine;
    hem.parameters().mFlangePullVector = {1, 0, 1};
    EXPECT_EQ(hem.updateData(fillet), -11);
    hem.parameters().mFlangePullVector = {};
    EXPECT_EQ(hem.updateData(fillet), -9);
}

/// The switches are for the whole process, so one test has them.
TEST(FilletFlange, WritesItsCaseUntilToldToStop) {
    FilletFlange flange = roundFlange();
    ramp(flange.parameters().mFilletRadiusFunction, 1, 3);
    // A value without a name among the continuity types: the text then ends in "ContinuityType::;"
    // with nothing between.
    flange.parameters().mFilletContinuity = ContinuityType{7};
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("flange" + std::to_string(testing::UnitTest::GetInstance()->start_timestamp()));
    std::filesystem::create_directories(folder);

    testing::internal::CaptureStdout();
    // An empty flange prints nothing but does write a file, ffInput1.nk with 8 bytes.
    FilletFlange().saveInputs(folder.string().c_str(), false);
    // The second pass must add neither text nor a file: the line count covers both passes, and
    // remove_all counts the folder and two files.
    for (int call = 0; call < 2; ++call) {
        flange.saveInputs(folder.string().c_str(), true);
        flange.unitTestCode(true);
    }
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_THAT(text,
                testing::StartsWith(
                    "writing 1 srf objects\nwriting 1 curve pieces\n\tp.mWallType = skVek::WallType::kNormal;\n"));
    EXPECT_THAT(text, testing::HasSubstr(
                          "Function.AddValuePair( 1.000000, 3.000000 );\n\tp.mFilletCenterRadius = 1.000000;\n"));
    EXPECT_THAT(text, testing::HasSubstr("skVek::ContinuityType::;\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
    EXPECT_EQ(std::filesystem::file_size(folder / "ffInput1.nk"), 8u);
    EXPECT_GT(std::filesystem::file_size(folder / "ffInput2.nk"), 200u);
    EXPECT_EQ(std::filesystem::remove_all(folder), 3u);
}

}  // namespace
