/*
 * Runs CornerBlend on a box corner made of three edge rounds and a top face, and measures how the
 * rounds are cut back to make room for a corner patch. A Corner holds the two side rounds, the
 * central round and the top, in that order; tests bend, shorten, reorder or replace these before
 * loading them. doBlend fills one BlendGeometry for each round, and extentOf compares the
 * converted surfaces with their inputs. The later steps that build the patch itself depend on a
 * finished doBlend.
 */
#include "BoxCorner.h"
#include "NurbsFixtures.h"

#include <nk/closest.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/fitter.h>
#include <nk/reshape.h>
#include <quillory/CornerBlend.h>

namespace {

using namespace nk;
using namespace skVek;
using fixtures::boxCorner;
using fixtures::isNear;
using Handle = skNK::NKSharedHandle<nk_surface>;
using Corner = std::array<Surface, 4>;

// The using declarations make the separate steps of CornerBlend public here, so that tests can
// call them one at a time after doBlend.
struct OpenBlend : CornerBlend {
    explicit OpenBlend(const Corner& corner) { load(corner); }
    void load(const Corner& corner) {
        inputSurfaces(Handle(toRecord(corner[0])), Handle(toRecord(corner[1])), Handle(toRecord(corner[2])),
                      Handle(toRecord(corner[3])));
    }
    Surface converted(int blend) { return flatten(getGeometry()[blend].mConvertedSurface.get()); }

    using CornerBlend::buildCornerBlend;
    using CornerBlend::createBottomTrimCurveNK;
    using CornerBlend::determineCornerPointsOld;
    using CornerBlend::extractSquareBoundaries;
    using CornerBlend::findEdgeIntersections;
};

CornerBlendParameters withRadius(double radius, int continuity = 1) {
    CornerBlendParameters parameters;
    parameters.mFilletRadius = radius;
    parameters.mContinuity = continuity;
    return parameters;
}

/// One of the eight ways to lay u and v over a surface.
Surface relaid(Surface surface, int way) {
    if (way & 1) surface = reversed(surface, Direction::U);
    if (way & 2) surface = reversed(surface, Direction::V);
    return way & 4 ? transposed(surface) : surface;
}

/// The box of a converted blend, which must lie on its input and face the same way.
Box extentOf(OpenBlend& blend, int index) {
    const BlendGeometry& geometry = blend.getGeometry()[index];
    const SurfaceProjector input(flatten(geometry.mSurface.get()));
    const Surface converted = blend.converted(index);
    Box box;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const Vec2 uv = converted.domain().at(i / 8.0, j / 8.0);
            const SurfaceFoot foot = input.closest(converted.point(uv));
            EXPECT_LT(foot.distance, 1e-3);
            EXPECT_GT(dot(converted.normal(uv), input.surface().normal(foot.uv)), 0.999);
            // The box is built from the feet on the input surface, so the small deviation allowed
            // to the converted surface does not widen it.
            box.add(foot.point);
        }
    }
    EXPECT_TRUE(nk_q_f_uv_act(geometry.mTrimmedFace, geometry.mInsidePoint[0], geometry.mInsidePoint[1]));
    // Both curves must span the same two points, since the cut and the trim describe the same
    // border of the round.
    const Spline trim = flatten(geometry.mTrimCurves.at(0).get()).front();
    const Spline boomerang = flatten(geometry.mBoomerangCurves.at(0).get()).front();
    EXPECT_TRUE(isNear(boomerang.startPoint(), trim.startPoint(), 0.01));
    EXPECT_TRUE(isNear(boomerang.endPoint(), trim.endPoint(), 0.01));
    return box;
}

TEST(CornerBlend, CutsTheBlendsBackHoweverTheyAreLaid) {
    for (int way = 0; way < 8; ++way) {
        SCOPED_TRACE(way);
        const Corner plain = boxCorner();
        // Multiplying by the odd numbers 3 and 5 still runs through all eight layouts, but in
        // another order for each round. Way 3, for example, gives layouts 3, 1 and 7.
        OpenBlend blend({relaid(plain[0], way), relaid(plain[1], way * 3), relaid(plain[2], way * 5), plain[3]});
        ASSERT_EQ(blend.doBlend({}), 1);
        // Index 1 names the central round, which is the third input here. Indices 0 and 2 are the
        // side rounds, whose order may depend on the layout, so the expected fillet ends are
        // looked up through them.
        EXPECT_EQ(blend.blendIndex(1), 2);
        EXPECT_FALSE(blend.resultSurface());

        // The side rounds meet the top along y = 2 and x = 2, and a fillet of radius 4 touches
        // those lines at 2 + 4 = 6.
        const Vec3 ends[] = {{6, 2, 0}, {2, 6, 0}};
        const Spline fillet = flatten(blend.topFillet().get());
        EXPECT_TRUE(isNear(fillet.startPoint(), ends[blend.blendIndex(0)], 1e-9));
        EXPECT_TRUE(isNear(fillet.endPoint(), ends[blend.blendIndex(2)], 1e-9));
        ASSERT_EQ(blend.topPCrvs().size(), 1u);
        const Spline trace = flatten(blend.topPCrvs()[0].get()).front();
        // The trace lies in the parameters of the top face, so it is mapped through that face
        // before it is compared with the fillet in space.
        EXPECT_LT(closestPoint(fillet, plain[3].point(trace.point(trace.domain().at(0.4)).xy())).distance, 0.005);

        const Box expected[] = {{{6, 0, -2}, {20, 2, 0}}, {{0, 6, -2}, {2, 20, 0}}, {{0, 0, -20}, {6, 6, -2}}};
        for (int i = 0; i < 3; ++i) {
            const Box box = extentOf(blend, i);
            EXPECT_TRUE(isNear(box.min, expected[i].min, 1e-3)) << i;
            EXPECT_TRUE(isNear(box.max, expected[i].max, 1e-3)) << i;
        }
    }
}

TEST(CornerBlend, SlantsTheCutToALargerFillet) {
    OpenBlend blend(boxCorner());
    ASSERT_EQ(blend.doBlend(withRadius(6)), 1);
    const Spline cut = flatten(blend.getGeometry()[0].mBoomerangEdge.get());
    for (int i = 0; i <= 10; ++i) {
        const Vec3 p = cut.point(cut.domain().at(i / 10.0));
        // A radius of 6 puts the fillet's end at x = 2 + 6 = 8 on y = 2, while at y = 0 the cut
        // stays at x = 6, the edge of the central round. The cut therefore leans by one in x for
        // each unit of y.
        EXPECT_NEAR(p.x, 6 + p.y, 1e-3);
    }
    extentOf(blend, 0);
}

TEST(CornerBlend, ShapesTheBottomCutByItsWeight) {
    double lastHeight = -3;
    for (const double weight : {0.1, 0.3, 1.0, 2.0}) {
        OpenBlend blend(boxCorner(2, 4));
        CornerBlendParameters parameters;
        parameters.mTrimCurveWeight = weight;
        ASSERT_EQ(blend.doBlend(parameters), 1) << weight;
        const Spline cut = flatten(blend.getGeometry()[2].mBoomerangEdge.get());
        const double height = cut.point(cut.domain().at(0.25)).z;
        // A heavier weight must lift the cut a quarter of the way along. The starting value of -3
        // is a floor for the first comparison.
        EXPECT_GT(height, lastHeight + 0.01) << weight;
        lastHeight = height;
    }
}

TEST(CornerBlend, TellsTheSideOfTheTopByItsNormal) {
    Corner corner = boxCorner();
    OpenBlend up(corner);
    // Swapping u and v leaves the face where it is but turns its normal round, which is what must
    // flip the answer.
    corner[3] = transposed(corner[3]);
    OpenBlend down(corner);
    ASSERT_EQ(up.doBlend({}), 1);
    ASSERT_EQ(down.doBlend({}), 1);
    EXPECT_NE(up.baseOnRight(), down.baseOnRight());
}

TEST(CornerBlend, WorksUnderACurvedFaceWithUnequalRoundsFarFromTheOrigin) {
    const auto warped = [](Vec3 p) {
        p.z += 0.3 * std::sin(p.x / 5) - 0.004 * (p.x * p.x + p.y * p.y);
        // The three vectors divided by 3 are orthonormal and right-handed, so after the bending in
        // z this is a plain rotation and shift: lengths, and with them the radii, keep their
        // meaning.
        return Vec3{900, -400, 70} + (p.x * Vec3{2, 2, -1} + p.y * Vec3{-1, 2, 2} + p.z * Vec3{2, -1, 2}) / 3;
    };
    Corner corner = boxCorner(2, 3);
    for (Surface& surface : corner)
        surface = fitSurface([&](Vec2 uv) { return warped(surface.point(uv)); }, {.tolerance = 1e-4})->surface;
    const SurfaceProjector top(corner[3]);
    for (const int continuity : {0, 1, 2}) {
        SCOPED_TRACE(continuity);
        OpenBlend blend(corner);
        // The central round now comes first and the top arrives as a face, replacing the surfaces
        // loaded by the constructor. That makes blendIndex(1) 0 and leaves 1 and 2 for the side
        // rounds.
        blend.inputSurfaces(Handle(toRecord(corner[2])), Handle(toRecord(corner[0])), Handle(toRecord(corner[1])),
                            skNK::NKSharedHandle<nk_face>(nk_face_srf(toRecord(corner[3]))));
        ASSERT_EQ(blend.doBlend(withRadius(5, continuity)), 1);
        EXPECT_EQ(blend.blendIndex(1), 0);
        const Spline fillet = flatten(blend.projectedFillet().get());
        for (int i = 0; i <= 10; ++i) EXPECT_LT(top.closest(fillet.point(i / 10.0)).distance, 0.005);
        for (int i = 0; i < 3; ++i) extentOf(blend, i);
        const auto cutOf = [&](int i) { return flatten(blend.getGeometry()[i].mBoomerangEdge.get()); };
        // The three cuts and the fillet must close into one loop: each side cut runs from an end
        // of the fillet to an end of the central cut.
        EXPECT_TRUE(isNear(cutOf(1).startPoint(), fillet.startPoint(), 0.01));
        EXPECT_TRUE(isNear(cutOf(1).endPoint(), cutOf(0).startPoint(), 0.01));
        EXPECT_TRUE(isNear(cutOf(2).startPoint(), fillet.endPoint(), 0.01));
        EXPECT_TRUE(isNear(cutOf(2).endPoint(), cutOf(0).endPoint(), 0.01));
    }
}

TEST(CornerBlend, ExtendsASideThatIsTooShortForItsCut) {
    Corner corner = boxCorner();
    // A radius of 3 moves the cut to x = 2 + 3 = 5. With the first 29 percent of v taken off, this
    // round no longer reaches it, while the untouched second round does.
    corner[0] = restricted(corner[0], Direction::V, {0.29, 1});
    OpenBlend blend(corner);
    ASSERT_EQ(blend.doBlend(withRadius(3)), 1);
    EXPECT_TRUE(blend.getGeometry()[0].mExtended);
    EXPECT_FALSE(blend.getGeometry()[1].mExtended);
    EXPECT_NEAR(extentOf(blend, 0).min.x, 5, 1e-3);
}

TEST(CornerBlend, DecidesTheCentralTrimAfreshInEachRun) {
    OpenBlend blend(boxCorner());
    // Tall, short, tall again: the short run must drop the converted surface and curves of the run
    // before it, and the last run must make them anew.
    for (const bool tall : {true, false, true}) {
        blend.load(boxCorner(2, 2, tall ? 0 : -2));
        ASSERT_EQ(blend.doBlend({}), 1);
        const BlendGeometry& central = blend.getGeometry()[2];
        EXPECT_EQ(central.mNeedsTrim, tall);
        EXPECT_EQ(static_cast<bool>(central.mConvertedSurface), tall);
        EXPECT_EQ(central.mBoomerangCurves.empty(), !tall);
    }
}

TEST(CornerBlend, SaysWhyItFails) {
    const auto with = [](int index, const Surface& surface) {
        Corner corner = boxCorner();
        corner[index] = surface;
        return corner;
    };
    // Status 3 is a missing round and 4 a top that is missing or lies at z = 1, off the rounds.
    // Status 6 is a radius that does not fit: 19 would end at 2 + 19 = 21, past the length of 20.
    // Status 7 is a flat side in place of the central round.
    const struct {
        Corner corner;
        double radius;
        int status;
    } cases[] = {
        {with(1, {}), 4, 3},
        {with(3, {}), 4, 4},
        {with(3, extruded(line({-5, -5, 1}, {25, -5, 1}), {0, 30, 0})), 4, 4},
        {boxCorner(), 19, 6},
        {boxCorner(), 0, 6},
        {with(2, extruded(line({6, 0, -20}, {0, 6, -20}), {0, 0, 20})), 4, 7},
    };
    for (const auto& [corner, radius, status] : cases) EXPECT_EQ(OpenBlend(corner).doBlend(withRadius(radius)), status);
}

TEST(CornerBlend, FitsABottomCurveInTheParametersAndTrimsTwice) {
    OpenBlend blend(boxCorner(2, 3));
    ASSERT_EQ(blend.doBlend({}), 1);
    BlendGeometry& central = blend.getGeometry()[2];
    for (const int mode : {0, 1}) {
        ASSERT_EQ(blend.createBottomTrimCurveNK(mode), 1);
        const Spline curve = flatten(central.mTrimCurves.at(0).get()).front();
        // The central round has a height of 20 up to z = 0, so v = 0.9 is z = -2 and v = 0.85 is z
        // = -3, matching the side radii 2 and 3.
        EXPECT_TRUE(isNear(curve.startPoint(), {0, 0.9, 0}, 1e-9));
        EXPECT_TRUE(isNear(curve.endPoint(), {1, 0.85, 0}, 1e-9));
        EXPECT_GT(curve.tangent(0).x, 0.99);
        // Mode 1 leaves level in the parameters; mode 0 must not.
        EXPECT_EQ(std::abs(curve.tangent(0).y) < 1e-9, mode == 1);
    }
    // The second cut at v = 0.5 is z = -10, so the strip between it and the bottom curve is what
    // remains.
    const skNK::NKSharedHandle<nk_curve> extra(toCurve(line({0, 0.5, 0}, {1, 0.5, 0}, {0, 1}, 2)));
    ASSERT_EQ(blend.trimConvertBlendSurface(central, extra), 1);
    EXPECT_NEAR(blend.converted(2).box().min.z, -10, 1e-3);
    EXPECT_NEAR(blend.converted(2).box().max.z, -2, 1e-2);
}

TEST(CornerBlend, BuildsAPatchThatContinuesTheBlends) {
    const Corner plain = boxCorner();
    OpenBlend blend({relaid(plain[0], 6), relaid(plain[2], 4), relaid(plain[1], 6), plain[3]});
    // The patch needs the steps below in this order: the cuts, the edge intersections, the corner
    // points, then the boundaries. Asked for before them, it returns 0.
    EXPECT_EQ(blend.buildCornerBlend(), 0);
    ASSERT_EQ(blend.doBlend({}), 1);
    ASSERT_EQ(blend.findEdgeIntersections(), 1);
    ASSERT_EQ(blend.determineCornerPointsOld(), 1);
    EXPECT_EQ(blend.blendIndex(2), 2);
    ASSERT_EQ(blend.extractSquareBoundaries(), 1);
    ASSERT_EQ(blend.buildCornerBlend(), 1);
    const Surface patch = flatten(blend.resultSurface().get());
    // The side v = 0 borders the cut at x = 6, u = 1 the central cut at z = -2, and u = 0 the top
    // at z = 0. The vanishing normal components show that the patch runs on from the rounds, whose
    // normals are square to their axes.
    EXPECT_NEAR(patch.point({0.5, 0}).x, 6, 1e-6);
    EXPECT_NEAR(patch.point({1, 0.5}).z, -2, 1e-6);
    EXPECT_NEAR(patch.point({0, 0.5}).z, 0, 1e-6);
    EXPECT_NEAR(patch.normal({0.5, 0}).x, 0, 0.02);
    EXPECT_NEAR(patch.normal({1, 0.5}).z, 0, 0.02);
}

}  // namespace
