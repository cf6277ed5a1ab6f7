/*
 * Checks whole and trimmed faces by what can be measured on them: signed areas, distances and the
 * links between edges. A face's loops form a ring from face->first, with the outer loop first and
 * its holes after it. Tests that change a face end by checking all of it with isValid and
 * modelCurvesFit.
 */
#include <nk/eval.h>
#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/primitives.h>

#include "FaceFixtures.h"

using namespace fixtures;
using nk::Vec2;

namespace {

const Loop kUnitSquare = polygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

// The parameters run over the unit square while the plate's sides are 10 long, so the hole has
// radius 2.5 about (5, 5) in space.
nk::Owned<nk_face> holedPlate() {
    return trimmedFace(plane(10, 10), {kUnitSquare, circleLoop({0.5, 0.5}, 0.25, true)});
}

TEST(WholeFace, PairsSeamsAndLeavesPolesWithoutCurves) {
    const struct {
        nk::Surface surface;
        int paired, poles;
    } cases[] = {{plane(), 0, 0},
                 {cylinder(), 2, 0},
                 {sphere(), 2, 2},
                 {torus(3, 1), 4, 0},
                 {wavySurface(3, 6, NK_PERIODIC, true), 2, 0}};
    for (const auto& shape : cases) {
        const auto face = wholeFace(shape.surface);
        // Both partners of a seam count, so the cylinder's single seam gives 2 and the two seams
        // of the torus give 4.
        int paired = 0, poles = 0;
        for (const nk_tedge* edge : edgesOf(face.get())) {
            paired += edge->partner != nullptr;
            poles += !nk_edge_of_te(edge);
        }
        EXPECT_EQ(paired, shape.paired);
        EXPECT_EQ(poles, shape.poles);
        EXPECT_TRUE(isValid(face.get()));
        EXPECT_TRUE(modelCurvesFit(face.get(), 1e-9));
        EXPECT_EQ(nk_q_bnd_type(face->first), NK_OUTER);
    }
    EXPECT_EQ(nk_face_srf(nullptr), nullptr);
}

TEST(PointInFace, FollowsTheExactCurvesAndCountsTheBoundaryIn) {
    const auto face = holedPlate();
    // (0.6, 0.8) has length 1, so the point lies at this radius from the hole's centre. The cases
    // 1e-7 to either side of 0.25 would fail for a polygon in place of the circle.
    const auto onCircle = [](double radius) { return Vec2{0.5 + 0.6 * radius, 0.5 + 0.8 * radius}; };
    const std::pair<Vec2, bool> cases[] = {{{0.5, 0.5}, false},
                                           {{0.1, 0.1}, true},
                                           {{0.1, 0.5}, true},
                                           {{0.1, 0.75}, true},
                                           {{0, 0}, true},
                                           {{1, 0.3}, true},
                                           {{-0.1, 0}, false},
                                           {{1 + 1e-7, 0.3}, false},
                                           {onCircle(0.25), true},
                                           {{0.3, 0.5}, false},
                                           {onCircle(0.25 + 1e-7), true},
                                           {onCircle(0.25 - 1e-7), false}};
    for (const auto& [uv, inside] : cases) {
        EXPECT_EQ(nk_q_f_uv_act(face.get(), uv.x, uv.y) != 0, inside) << uv.x << ", " << uv.y;
        EXPECT_EQ(nk_bnd_active(uv.x, uv.y, face->first) != 0, inside) << uv.x << ", " << uv.y;
    }

    // The point is 1e-4 from the circle in the parameters but 1e-3 on the plate. The tolerance
    // counts in space: 2e-3 reaches the circle, 5e-4 does not.
    const double justInTheHole[] = {0.5, 0.7499};
    int where = 0;
    ASSERT_EQ(nk_act_pt_face(face.get(), justInTheHole, 2e-3, &where), 0);
    EXPECT_EQ(where, NK_ON_BOUNDARY);
    nk_act_pt_face(face.get(), justInTheHole, 5e-4, &where);
    EXPECT_EQ(where, NK_OUTSIDE);
}

TEST(LoopType, GoesByTheEnclosedArea) {
    const auto face =
        trimmedFace(plane(), {kUnitSquare, circleLoop({0.5, 0.5}, 0.25, true), polygonLoop({{0.1, 0.1}, {0.2, 0.3}})});
    EXPECT_NEAR(nk::signedArea(face->first->next), -nk::kPi / 16, 1e-10);
    EXPECT_EQ(nk_q_bnd_type(face->first->next), NK_INNER);
    // The loops form a ring, so prev leads to the last one, a slit there and back that encloses
    // nothing. It must not cut the point beside it off from the region.
    EXPECT_EQ(nk_q_bnd_type(face->first->prev), NK_INNER);
    EXPECT_TRUE(nk_q_f_uv_act(face.get(), 0.05, 0.2));
}

TEST(ModelCurve, FollowsTheImageWithTheSameParameters) {
    const nk::Surface surface = torus(3, 1);
    const nk::Spline pcurve = polyline({{0.2, 0.1, 0}, {3.5, 2.5, 0}, {1, 3.9, 0}}, 2);
    int error = 1;
    const nk::Owned<nk_curve> curve(nk_crv_srf_xyz_uv(record(surface).get(), curveRecord(pcurve).get(), 1e-6, &error));
    ASSERT_EQ(error, 0);
    for (double t = 0; t <= 2; t += 1.0 / 64)
        EXPECT_TRUE(isNear(nk::evaluateCurve(curve.get(), t)->point, surface.point(pcurve.point(t).xy()), 1e-6));
}

TEST(DivideEdge, DividesThePartnerAndTheBorrowedCurveToo) {
    for (const int side : {NK_SIDE_VMIN, NK_SIDE_UMIN}) {
        const auto face = wholeFace(torus(3, 1));
        nk_tedge* edge = edgesOf(face.get())[side];
        const nk::Vec3 point = nk::evaluateCurve(nk_edge_of_te(edge), 0.7)->point;
        nk_tedge* second = nullptr;
        // 4 is refused, and that call must not split anything: the torus starts with four edges,
        // and the one division at 0.7 adds one on either side of the seam, which makes six.
        EXPECT_NE(nk_te_divide(edge, 4, &second), 0);
        ASSERT_EQ(nk_te_divide(edge, 0.7, &second), 0);
        EXPECT_EQ(second, edge->next);
        EXPECT_EQ(edgesOf(face.get()).size(), 6u);
        const Vec2 uv = nk::flatten(second->pcurve).front().startPoint().xy();
        EXPECT_TRUE(isNear(nk::evaluateSurface(face.get(), uv)->point, point, 1e-9));
        EXPECT_TRUE(isValid(face.get(), 1e-9));
        EXPECT_TRUE(modelCurvesFit(face.get(), 1e-8));
    }
}

TEST(ReverseFace, TurnsTheNormalAndKeepsTheRegion) {
    const auto face =
        trimmedFace(plane(10, 10), {polygonLoop({{0, 0}, {1, 0}, {0, 1}}), circleLoop({0.2, 0.3}, 0.1, true)});
    nk::reverseFace(face.get());
    EXPECT_TRUE(isNear(nk::flatten(face->surface).normal({0.5, 0.5}), {0, 0, -1}, 1e-12));
    EXPECT_TRUE(isValid(face.get()));
    EXPECT_TRUE(modelCurvesFit(face.get()));
    // Turning the normal mirrors the parameters, so the loops must turn as well for the outer one
    // to keep a positive area.
    EXPECT_NEAR(nk::signedArea(face->first), 0.5, 1e-12);
    EXPECT_EQ(nk_q_bnd_type(face->first->next), NK_INNER);
}

TEST(ClosestPointOfFace, StaysWithinTheTrimming) {
    const auto plate = holedPlate();
    // Seen from above, the point is 0.1 from the hole's centre along (0.6, 0.8). Following that
    // direction to the rim at 2.5 gives (5 + 1.5, 5 + 2). The result names the rim's edge, or null
    // where the closest point is inside the region.
    const auto overHole = nk::closestPoint(plate.get(), {5.06, 5.08, 1});
    EXPECT_TRUE(isNear(overHole->point, {6.5, 7, 0}, 1e-8));
    EXPECT_EQ(overHole->edge, plate->first->next->first);
    EXPECT_EQ(nk::closestPoint(plate.get(), {1, 1, 1})->edge, nullptr);

    // The near wall of the tube has a window, so the far wall is closest.
    const nk::Surface flatTube = nk::extruded(polyline({{-9, 0, 0}, {9, 0, 0}, {9, 1, 0}, {-9, 1, 0}}), {0, 0, 18});
    const auto tube =
        trimmedFace(flatTube, {polygonLoop({{0, 0}, {3, 0}, {3, 1}, {0, 1}}), circleLoop({0.5, 0.5}, 0.3, true)});
    // The window's radius of 0.3 is 5.4 in space, so its rim is about 5.5 from the point and the
    // far wall only 2.
    EXPECT_TRUE(isNear(nk::closestPoint(tube.get(), {0, -1, 9})->point, {0, 1, 9}, 1e-9));
}

}  // namespace
