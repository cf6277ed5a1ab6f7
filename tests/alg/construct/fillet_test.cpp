// Rail walls and primary fillets.

#include "CurvedPanel.h"

#include <nk/ArcLength.h>
#include <nk/closest.h>
#include <nk/primitives.h>
#include <quillory/PrimaryFillet.h>
#include <quillory/RailWall.h>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::kPi;
using nk::Vec3;
using Objects = RailWall::Objects;

// A list of one object, the form in which the tests load both floors and walls.
Objects objectsOf(const nk::Surface& surface) { return {skNK::NKSharedHandle<nk_ob>(toRecord(surface))}; }
nk::Surface surfaceOf(const skNK::NKSharedHandle<nk_ob>& object) { return nk::flatten(object.as<nk_surface>().get()); }
nk::Surface ground() { return parallelogram({-60, -60, 0}, {60, -60, 0}, {-60, 60, 0}); }

// Takes a RailWall through loading, parameters and build, in that order. The base objects share
// one flag, and the rail is a single curve with a flag of its own. What buildWall returns is
// dropped, so a caller sees a failure only in the results it asks for.
RailWall wallOn(Objects base, const nk::Spline& rail, const RailWallParameters& parameters, int baseFlag = 0,
                int railFlag = 0) {
    RailWall wall;
    RailWall::Curves curves{skNK::NKSharedHandle<nk_curve>(toCurve(rail))};
    std::vector<int> baseFlags(base.size(), baseFlag), railFlags{railFlag};
    wall.loadBaseObjects(base, baseFlags);
    wall.loadRail(curves, railFlags);
    wall.parameters(parameters);
    wall.buildWall();
    return wall;
}

// Loads the floor with flag 0 and the wall with `wallFlag`. End sections are made only once there
// is a centre rail. A fillet that failed on the way is returned all the same, and resultOf turns
// it into an invalid surface.
PrimaryFillet filletOf(Objects floor, Objects wall, int wallFlag, const PrimaryFilletParameters& parameters) {
    PrimaryFillet fillet;
    std::vector<int> floorFlags(floor.size()), wallFlags(wall.size(), wallFlag);
    fillet.loadFloorObjects(floor, floorFlags);
    fillet.loadFlangeObjects(wall, wallFlags);
    fillet.parameters(parameters);
    fillet.init();
    if (fillet.buildCenterRail()) fillet.createEndCrossSections();
    return fillet;
}

PrimaryFilletParameters ofRadius(double radius) {
    PrimaryFilletParameters parameters;
    parameters.mFilletRadius = radius;
    return parameters;
}

/// Not `valid()` when the fillet has failed.
nk::Surface resultOf(const PrimaryFillet& fillet) {
    Objects objects;
    std::vector<int> flags;
    // Exactly one result counts: several pieces give the empty surface just as none does.
    return fillet.results(objects, flags, false) == 1 ? surfaceOf(objects[0]) : nk::Surface{};
}

/// The fillet's edge at this v lies on `support` and is tangent to it.
testing::AssertionResult meets(const nk::Surface& fillet, double v, const nk::Surface& support, double sense) {
    // Checks 98 evenly spaced points, both ends included. The limits are a gap of 0.01 and an
    // angle of 0.001745 radians, or 0.1 degrees. A `sense` of -1 turns the support's normal round,
    // for a wall that was loaded with its side reversed.
    const nk::SurfaceProjector projector(support);
    for (int i = 0; i <= 97; ++i) {
        const nk::Vec2 uv = fillet.domain().at(i / 97.0, v);
        const nk::SurfaceFoot foot = projector.closest(fillet.point(uv));
        const double angle = angleBetween(fillet.normal(uv), sense * support.normal(foot.uv));
        if (foot.distance > 0.01 || angle > 0.001745)
            return testing::AssertionFailure() << "gap " << foot.distance << " and angle " << angle << " at " << i;
    }
    return testing::AssertionSuccess();
}

TEST(RailWall, StandsAsItsParametersSay) {
    using P = RailWallParameters;
    const double half = std::sqrt(0.5);
    // The rail runs from the origin to (10, 0, 0), and each case gives the wall's top over its
    // start and end. Flags 1 and 1 turn the wall down and run the rail backwards, so a height of 3
    // starts at (10, 0, -3). An angle of 45 leans the unit wall to (0, -half, half). The range 0.3
    // to 1.2 starts at x = 3 and goes past the rail's end to x = 12.
    const struct {
        void (*set)(P&);
        int baseFlag, railFlag;
        Vec3 firstTop, lastTop;
    } cases[] = {
        {[](P&) {}, 0, 0, {0, 0, 1}, {10, 0, 1}},
        {[](P& p) { p.mWallHeight = 3; }, 1, 1, {10, 0, -3}, {0, 0, -3}},
        {[](P& p) { p.mWallAngle = 45; }, 0, 0, {0, -half, half}, {10, -half, half}},
        {[](P& p) { p.mWallAngleFunction.AddValuePair(0, 0), p.mWallAngleFunction.AddValuePair(1, -45); },
         0,
         0,
         {0, 0, 1},
         {10, half, half}},
        {[](P& p) { p.mWallHeightFunction.AddValuePair(0, 2), p.mWallHeightFunction.AddValuePair(1, 4); },
         0,
         0,
         {0, 0, 2},
         {10, 0, 4}},
        {[](P& p) {
             // The length of the pull does not count: {3, 0, 4} is 5 long and, scaled to the
             // wall's height of 1, moves both ends by (0.6, 0, 0.8).
             p.mWallType = kDraft, p.mPullVector = {3, 0, 4};
         },
         0,
         0,
         {0.6, 0, 0.8},
         {10.6, 0, 0.8}},
        {[](P& p) {
             // A single pair at 0 sets the pull for the whole rail. {0, 3, 4} scales to (0, 0.6,
             // 0.8), which base flag 1 reverses.
             p.mWallType = kDraft, p.mPullVectorFunction.AddValuePair(0, {0, 3, 4});
         },
         1,
         0,
         {0, -0.6, -0.8},
         {10, -0.6, -0.8}},
        {[](P& p) { p.mRange[0] = 0.3, p.mRange[1] = 1.2; }, 0, 0, {3, 0, 1}, {12, 0, 1}},
    };
    for (const auto& [set, baseFlag, railFlag, firstTop, lastTop] : cases) {
        P parameters;
        set(parameters);
        RailWall wall = wallOn(objectsOf(ground()), nk::line({}, {10, 0, 0}), parameters, baseFlag, railFlag);
        ASSERT_EQ(wall.resultObjects().size(), 1u);
        const nk::Surface surface = surfaceOf(wall.resultObjects()[0]);
        EXPECT_TRUE(isNear(surface.point(surface.domain().at(0, 1)), firstTop, 1e-9));
        EXPECT_TRUE(isNear(surface.point(surface.domain().at(1, 1)), lastTop, 1e-9));
    }
}

TEST(RailWall, KeepsThePaceOfItsFitMethod) {
    RailWallParameters parameters;
    // The Bezier's own middle is 0.5 * 2 + 0.25 * 10 = 3.5, while half its length is reached at x
    // = 5. So 5 means a wall paced by length and 3.5 one that keeps the rail's parameter.
    // `parameters` is captured by reference, so each call builds with the values set just before
    // it.
    const auto middle = [&] {
        RailWall wall = wallOn(objectsOf(ground()), bezier({{}, {2, 0, 0}, {10, 0, 0}}), parameters);
        return surfaceOf(wall.resultObjects().at(0)).point({0.5, 0}).x;
    };
    EXPECT_NEAR(middle(), 5, 1e-3);
    parameters.mFitMode = 7;
    EXPECT_NEAR(middle(), 3.5, 1e-3);
    parameters.mOption10 = 1;
    EXPECT_NEAR(middle(), 5, 1e-3);
}

TEST(RailWall, SplitsAtCornersAndKeepsItsResultsOnFailure) {
    RailWallParameters parameters;
    parameters.mWallFlip = true;
    RailWall wall = wallOn(objectsOf(ground()), polyline({{}, {10, 0, 0}, {10, 10, 0}}), parameters);
    parameters.mWallType = kDraft;
    // This pull is parallel to the rail's first leg, so no wall can be drawn out there. The second
    // build has to report that with 2 and leave the two flipped walls of the first build in place.
    parameters.mPullVector = skLinear::Vector::x;
    wall.parameters(parameters);
    EXPECT_EQ(wall.buildWall(), 2);
    Objects objects;
    std::vector<int> flags;
    EXPECT_EQ(wall.results(objects, flags), 2u);
    EXPECT_EQ(flags, (std::vector{1, 1}));
    EXPECT_EQ(RailWall().buildWall(), 2);
}

TEST(PrimaryFillet, RollsOnATorusRoundACylinder) {
    for (const double sweep : {kPi / 2, 2 * kPi}) {
        // The wall reaches from z = -3 to z = 6, so the crease with the floor lies inside it and
        // not along its edge.
        const nk::Surface wall = extruded(nk::arc({0, 0, -3}, {10, 0, 0}, {0, 10, 0}, sweep), {0, 0, 9});
        PrimaryFillet fillet = filletOf(objectsOf(ground()), objectsOf(wall), 0, ofRadius(2));
        const nk::Surface surface = resultOf(fillet);
        ASSERT_TRUE(surface.valid());
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 8; ++j) {
                const Vec3 p = surface.point(surface.domain().at(i / 40.0, j / 8.0));
                // The ball's centre runs 12 from the axis at height 2. Where it touches the wall,
                // at distance 10 and height 2, this gives hypot(-2, 0) = 2.
                EXPECT_NEAR(std::hypot(norm(p.xy()) - 12, p.z - 2), 2, 0.01);
            }
        EXPECT_TRUE(meets(surface, 1, wall, 1));

        const auto crease = fillet.theoreticalIntersection();
        EXPECT_NEAR(nk_len_crv(crease.get(), 0, nullptr), 10 * sweep, 0.01);
        EXPECT_NEAR(norm(nk::flatten(crease->first).point(0.3)), 10, 0.01);
        EXPECT_EQ(fillet.crossSectionRange(), skLinear::Range1d(0, 1));
        // Sections start on the floor, 2 outside the wall's radius of 10. The quarter arc begins
        // at (10, 0), yet it is parameter 1 that leads there, so the fillet runs against the arc.
        EXPECT_TRUE(isNear(nk::flatten(fillet.crossSectionSpline(fillet.addCrossSection(1)).get()).startPoint(),
                           {12, 0, 0}, 1e-4));
        // Adding a section where there is one gives back the same section. A parameter beyond the
        // range gives null.
        EXPECT_EQ(fillet.addCrossSection(0.5), fillet.addCrossSection(0.5));
        EXPECT_EQ(fillet.createCrossSection(1.1), nullptr);
    }
}

TEST(PrimaryFillet, ShapesItsSectionsByClassDegreeAndFormFactor) {
    // Class 1 brings a degree of 9 down to 6, and class 2 raises 3 to 5 but keeps 7. With radius
    // 2, mode 0 gives a circle, while the other modes here have a middle radius of 1.
    const struct {
        int continuity, degree, mode, builtDegree;
        double middleRadius, wallCurvature;
    } cases[] = {{1, 4, 0, 4, 2, 0.5}, {1, 9, 2, 6, 1, -1}, {2, 3, 1, 5, 1, 0}, {2, 7, 2, 7, 1, 0}};
    const nk::Surface wall = parallelogram({0, 0, 0}, {10, 0, 0}, {0, 0, 5});
    for (const auto& c : cases) {
        PrimaryFilletParameters parameters = ofRadius(2);
        parameters.mContinuityClass = c.continuity;
        parameters.mFilletVDegree = c.degree;
        parameters.mFormFactorMode = c.mode;
        PrimaryFillet fillet = filletOf(objectsOf(ground()), objectsOf(wall), 0, parameters);
        const nk::Spline section = nk::flatten(fillet.crossSectionSpline(fillet.createCrossSection(0.5)).get());
        ASSERT_TRUE(section.valid());
        // Curvature is |d1 x d2| / |d1|^3, which needs a first derivative that is not zero.
        const auto curvature = [&](double t) {
            const nk::CurvePoint p = section.evaluate(t, 2);
            return norm(cross(p.d1, p.d2)) / std::pow(norm(p.d1), 3);
        };
        EXPECT_EQ(section.degree(), c.builtDegree);
        EXPECT_NEAR(1 / curvature(0.5), c.middleRadius, 0.03);
        // A negative entry skips this check. The circle has 1 / 2 at the wall, and class 2 takes
        // on the flat wall's curvature of 0.
        EXPECT_TRUE(c.wallCurvature < 0 || std::abs(curvature(1) - c.wallCurvature) < 0.03);
    }
}

TEST(PrimaryFillet, MeetsCurvedPanelsOrFailsCleanly) {
    const Objects floor = panelFaces(3, 2);
    const struct {
        double radius, endRadius;
        int continuity;
        bool fits;
    } cases[] = {{0.001, 0.001, 1, true}, {2, 2, 1, true},    {1, 6, 1, true},      {3, 3, 2, true},
                 {12, 12, 1, true},       {30, 30, 1, false}, {500, 500, 1, false}, {0, 0, 1, false}};
    for (const auto& [radius, endRadius, continuity, fits] : cases) {
        SCOPED_TRACE(radius);
        RailWallParameters standing;
        // No case has a start radius above its end radius, so the end sets the height: 1 to 6
        // gives a wall of 10.
        standing.mWallHeight = 1.5 * endRadius + 1;
        // A copy is kept, because the RailWall is a temporary that is gone after this statement.
        const Objects wall = wallOn(floor, panelRail(), standing).resultObjects();
        PrimaryFilletParameters parameters;
        parameters.mFilletRadiusFunction.AddValuePair(0, radius);
        parameters.mFilletRadiusFunction.AddValuePair(1, endRadius);
        parameters.mContinuityClass = continuity;
        // Class 2 also loads the wall reversed, which is why the normals along v = 1 are then
        // expected to be opposite.
        const int flag = continuity - 1;
        PrimaryFillet fillet = filletOf(floor, wall, flag, parameters);
        const nk::Surface surface = resultOf(fillet);
        ASSERT_EQ(surface.valid(), fits);
        if (!fits) continue;
        EXPECT_TRUE(meets(surface, 0, panelSurface(), 1));
        EXPECT_TRUE(meets(surface, 1, surfaceOf(wall[0]), flag ? -1 : 1));
        EXPECT_GT(fillet.crossSectionRange().size(), 0.95);
    }
}

TEST(PrimaryFillet, RefusesCornersShortWallsAndMissingInputs) {
    RailWallParameters standing;
    standing.mWallHeight = 3;
    // The rail turns by 90, about 143 and about 14 degrees. The two flags put the ball on the
    // inner and the outer side of each corner.
    for (const Vec3 end : {Vec3{20, 20, 0}, Vec3{0, 15, 0}, Vec3{40, 5, 0}})
        for (const int flag : {0, 1}) {
            const Objects wall = wallOn(objectsOf(ground()), polyline({{}, {20, 0, 0}, end}), standing).resultObjects();
            EXPECT_FALSE(resultOf(filletOf(objectsOf(ground()), wall, flag, ofRadius(2))).valid());
        }
    // The ball would touch at height 2, above the top of this wall.
    const Objects low = objectsOf(parallelogram({}, {10, 0, 0}, {0, 0, 1.8}));
    EXPECT_FALSE(resultOf(filletOf(objectsOf(ground()), low, 0, ofRadius(2))).valid());

    PrimaryFillet empty;
    EXPECT_TRUE(empty.crossSectionRange().isUnbounded());
    EXPECT_FALSE(empty.theoreticalIntersection());
    // The codes differ in sense: init and createEndCrossSections fail with a nonzero value,
    // buildCenterRail with 0.
    EXPECT_EQ(empty.init(), 1);
    EXPECT_EQ(empty.buildCenterRail(), 0);
    EXPECT_EQ(empty.createEndCrossSections(), 2);
}

}  // namespace
