/*
 * Fills holes between surfaces with MultiBlend and bends the sides of a surface onto its
 * neighbours with ZRTSurfaceAlign. Neighbours are passed as contacts on an edge, added one edge at
 * a time, and parameters are set before computeSurfaces is called; results are fetched and
 * flattened afterwards. The shapes are spheres, cylinders and waves, so positions, normals and
 * curvatures can be compared with known values.
 */
#include <quillory/MultiBlend.h>
#include <quillory/ZRTSurfaceAlign.h>

#include "modelling_fixtures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using nk::kPi;
using nk::Vec3;

constexpr double kTenthDegree = skLinear::toRadians(0.1);

/// The side v = 0 of the surface.
std::vector<sk::Reference<skVom::Contact>> edgeOf(const nk::Surface& surface) {
    return {new skVom::SurfaceContact(shared(surface), 1, 0)};
}

/// The rounds of radius 2 on the three edges of a box's corner; their ends leave an octant open.
std::vector<nk::Surface> rounds() {
    // Each arc lies in a coordinate plane about the origin, and the extrusion leads away from the
    // octant. The sides v = 0 are thus three quarter circles on one sphere of radius 2.
    const Vec3 x{2, 0, 0}, y{0, 2, 0}, z{0, 0, 2};
    return {nk::extruded(nk::arc({}, x, y, kPi / 2), -3 * z), nk::extruded(nk::arc({}, x, z, kPi / 2), -3 * y),
            nk::extruded(nk::arc({}, y, z, kPi / 2), -3 * x)};
}

std::vector<nk::Surface> filled(MultiBlend& blend, const MultiBlendParameters& p = {}) {
    blend.setParameters(p);
    std::list<SurfaceHandle> results;
    const bool done = blend.computeSurfaces();
    blend.getResults(results);
    // Success and a non-empty list must go together. The list is new in each call, so patches of
    // an earlier run cannot make a failure look like a success.
    EXPECT_EQ(done, !results.empty());
    std::vector<nk::Surface> patches;
    for (const SurfaceHandle& result : results) patches.push_back(nk::flatten(result.get()));
    return patches;
}

// Call it after filled: the star point belongs to the last computation, and at(0) throws if there
// is none.
Vec3 starOf(const MultiBlend& blend) {
    std::vector<skLinear::Point> points;
    std::vector<skLinear::Vector> normals;
    blend.getStarPoints(points, normals);
    return nk::toVec(points.at(0));
}

TEST(MultiBlend, FillsABoxCornerSmoothly) {
    MultiBlend blend;
    for (const nk::Surface& round : rounds()) {
        // Tried with no, one and two edges, each of which must give nothing; the third edge closes
        // the hole.
        EXPECT_TRUE(filled(blend).empty());
        blend.addEdgeContact(edgeOf(round));
    }
    const std::vector<nk::Surface> patches = filled(blend);
    ASSERT_EQ(patches.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            // The sides v = 0 and u = 0 of a patch lie on the border of the hole, where the points
            // must be 2 from the origin and the normals radial, as on the sphere.
            for (const nk::Vec2 uv : {nk::Vec2{t, 0}, nk::Vec2{0, t}}) {
                const Vec3 point = patches[k].point(uv);
                EXPECT_NEAR(norm(point), 2, 1e-3);
                EXPECT_LT(norm(cross(normalized(point), patches[k].normal(uv))), kTenthDegree);
            }
            // The patches meet in a ring round the star point: side u = 1 of one is side v = 1 of
            // the next, with the same t, and (1, 1) is the star itself.
            EXPECT_TRUE(isNear(patches[k].point({1, t}), patches[(k + 1) % 3].point({t, 1}), 1e-3));
            EXPECT_LT(angleBetween(patches[k].normal({1, t}), patches[(k + 1) % 3].normal({t, 1})), kTenthDegree);
        }
    }
    std::vector<skLinear::Point> splits;
    blend.getSplitPoints(splits);
    EXPECT_EQ(splits.size(), 3u);
    const double natural = norm(starOf(blend));
    EXPECT_NEAR(natural, 2, 0.1);

    MultiBlendParameters p;
    p.mShapeFactor = 0.8;
    ASSERT_EQ(filled(blend, p).size(), 3u);
    // A larger shape factor must push the star point outwards, away from the origin.
    EXPECT_GT(norm(starOf(blend)), natural + 0.05);
    // Both flags are set along with the point and its direction, so the patches must pass exactly
    // through the given point, with the direction as their normal.
    p.mStarPointGiven = p.mStarPointUsed = true;
    p.mStarPoint = {1.2, 1.2, 1.3};
    p.mStarDirection = {1, 1, 1.2};
    const nk::Surface raised = filled(blend, p).at(0);
    EXPECT_TRUE(isNear(raised.point({1, 1}), {1.2, 1.2, 1.3}, 1e-9));
    EXPECT_LT(norm(cross(raised.normal({1, 1}), nk::normalized({1, 1, 1.2}))), kTenthDegree);
}

TEST(MultiBlend, KeepsCurvatureBetweenCornersWhereItDisagrees) {
    MultiBlend blend;
    for (const nk::Surface& round : rounds()) blend.addEdgeContact(edgeOf(round));
    blend.setEdgeData(std::vector<skVom::EdgeData>(3, {2}));
    MultiBlendParameters p;
    p.mDegreeU = p.mDegreeV = 5;
    // (1, 0) is where the edge is split, halfway between two corners. A round is straight across
    // its edge, so the curvature there must be 0, not the 1/2 of a sphere of radius 2. At the
    // corners the neighbouring arc asks for something else, hence the check in between.
    const nk::SurfacePoint middle = filled(blend, p).at(0).evaluate({1, 0}, 2);
    EXPECT_NEAR(dot(middle.dvv, normalized(middle.point)) / squaredNorm(middle.dv), 0, 0.02);
}

TEST(MultiBlend, FillsHolesOfFourAndFiveEdgesInACurvedSurface) {
    const SurfaceHandle support = shared(wave(6));
    for (const int sides : {4, 5}) {
        const auto corner = [&](int i) {
            // The corners lie on a circle of radius 1.5 about (3, 3) in the surface's parameters;
            // corner(sides) comes back to corner(0) and closes the hole.
            return Vec3{3 + 1.5 * std::cos(2 * kPi * i / sides), 3 + 1.5 * std::sin(2 * kPi * i / sides), 0};
        };
        MultiBlend blend;
        for (int i = 0; i < sides; ++i)
            blend.addEdgeContact(
                {new skVom::CurveOnSurfaceContact(shared(nk::line(corner(i), corner(i + 1), {0, 1}, 2)), support)});
        blend.setEdgeData(std::vector<skVom::EdgeData>(sides, {2}));
        MultiBlendParameters p;
        p.mSingleSurface = true;
        // A single surface is possible for four sides only in this pair: five sides still give one
        // patch each.
        EXPECT_EQ(filled(blend, p).size(), sides == 4 ? 1u : 5u);
        EXPECT_LT(nk::SurfaceProjector(wave(6)).closest(starOf(blend)).distance, 0.02);
    }
}

TEST(SurfaceAlign, ContinuesACylinderOnAnySide) {
    // The target's side v = 0 is the generator at x = 10; it curves away towards -y.
    const nk::Surface target = nk::transposed(nk::extruded(nk::arc({}, {10, 0, 0}, {0, -10, 0}, 1), {0, 0, 4}));
    const Vec3 net[] = {{10.3, 0.2, 0.1}, {10.1, 0.1, 3.8}, {9, 5, 0}, {9.5, 5, 4}};
    const nk::Surface patch(nk::Basis::bezier(1), nk::Basis::bezier(1), net);
    for (const int side : {0, 1}) {
        ZRTSurfaceAlign align;
        // For side 1 the patch is turned so that the edge to be aligned becomes its second side.
        // An empty contact then fills the first place, and the result is turned back before it is
        // checked.
        align.setInputSurface(shared(side == 0 ? patch : nk::transposed(nk::reversed(patch, nk::Direction::V))));
        EXPECT_FALSE(align.computeSurfaces());
        if (side == 1) align.addEmptyEdgeContact();
        align.addEdgeContact(edgeOf(target));
        align.setContinuity(ZRTSurfaceAlign::Edges(4, {.continuity = 2}));
        ASSERT_TRUE(align.computeSurfaces());
        SurfaceHandle handle;
        align.getResult(handle);
        nk::Surface result = nk::flatten(handle.get());
        if (side == 1) result = nk::reversed(nk::transposed(result), nk::Direction::V);
        for (const double u : {0.0, 0.3, 1.0}) {
            const nk::SurfacePoint at = result.evaluate({u, 0}, 2);
            EXPECT_TRUE(isNear(at.point, {10, 0, 4 * u}, 1e-3));
            EXPECT_NEAR(at.dv.x / at.dv.y, 0, kTenthDegree);
            // Near x = 10 the cylinder is x = 10 - y * y / 20, so the second derivative divided by
            // the squared speed is 1/10, the curvature of a radius of 10.
            EXPECT_NEAR(-at.dvv.x / (at.dv.y * at.dv.y), 0.1, 1e-3);
            // The side opposite the aligned one must stay where it was.
            EXPECT_TRUE(isNear(result.point({u, 1}), patch.point({u, 1}), 1e-9));
        }
    }
}

TEST(SurfaceAlign, JoinsARationalTubeToPartOfACircle) {
    ZRTSurfaceAlign align;
    align.setInputSurface(shared(nk::extruded(nk::arc({0, 0, 0.5}, {2.5, 0, 0}, {0, 2.5, 0}, 2), {0, 0, 3})));
    align.addEdgeContact(edgeOf(nk::extruded(circle(2), {0, 0, -1})));
    // The tube spans 2 radians, the target a full circle. As a partial edge the tube keeps its own
    // extent, so it ends at angle 2 on the radius of 2 and is not stretched round the circle.
    align.setPartial(ZRTSurfaceAlign::Edges(1, {.partial = true}));
    align.setScaleFactorG1(ZRTSurfaceAlign::Edges(1, {.scaleFactorG1 = 0.5}));
    ASSERT_TRUE(align.computeSurfaces());
    SurfaceHandle result;
    align.getResult(result);
    const nk::SurfacePoint end = nk::flatten(result.get()).evaluate({2, 0}, 1);
    EXPECT_TRUE(isNear(end.point, {2 * std::cos(2), 2 * std::sin(2), 0}, 1e-3));
    // The tube's own derivative along v is its height of 3, and the factor 0.5 makes it 1.5.
    EXPECT_TRUE(isNear(end.dv, {0, 0, 1.5}, 1e-3));
}

TEST(SurfaceAlignParameters, SurviveSelfAssignment) {
    SurfaceAlignParameters p;
    // A value that differs from the default in one edge shows that the assignment keeps the edge
    // data and does not reset it.
    p.mEdgeData[2].continuity = 3;
    const SurfaceAlignParameters before = p;
    p = *std::addressof(p);
    EXPECT_EQ(p, before);
    EXPECT_NE(p, SurfaceAlignParameters());
}

}  // namespace
