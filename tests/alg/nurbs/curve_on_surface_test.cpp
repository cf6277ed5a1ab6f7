/*
 * Checks operations on curves that lie in the parameter space of a face: clipping to the trimmed
 * region, joining pieces and computing normal curvature. Clipping and joining change the curve
 * record in place, so the tests read the result back through endsOf(), as the x of each piece's
 * start and end.
 */
#include <gmock/gmock.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <quillory/mc_curve_join.h>
#include <quillory/mo_cos_clip_to_face.h>
#include <quillory/mo_curv_calc.h>

#include "FaceFixtures.h"

using namespace fixtures;
using testing::DoubleNear;
using testing::Pointwise;

namespace {

nk::Owned<nk_curve> uvLine(nk::Vec3 from, nk::Vec3 to) { return curveRecord(nk::line(from, to, {0, 1}, 2)); }

/// The x at which each spline starts and ends.
std::vector<double> endsOf(const nk_curve* curve) {
    std::vector<double> ends;
    for (const nk::Spline& spline : nk::flatten(curve))
        ends.insert(ends.end(), {spline.startPoint().x, spline.endPoint().x});
    // Compares the stored count with the pieces that are really chained, since an edit in place
    // has to keep both in step.
    EXPECT_EQ(2u * curve->count, ends.size());
    return ends;
}

nk::Owned<nk_face> holedFace() {
    return trimmedFace(plane(10, 10), {polygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), circleLoop({.5, .5}, .25, true)});
}

TEST(ClipToFace, TestsOrKeepsWhatLiesInside) {
    const auto face = holedFace();
    // The line at .5 crosses the hole from .25 to .75. Mode 2 cuts the curve, mode 0 only reports,
    // and mode 1 leaves it alone with status 0. Status 3 means partly inside, 2 wholly inside and
    // 1 wholly outside. The line at .75 merely touches the hole, so it stays whole.
    const struct {
        nk::Vec3 from, to;
        int mode, status;
        std::vector<double> ends;
    } cases[] = {
        {{0, .5}, {1, .5}, 2, 3, {0, .25, .75, 1}}, {{0, .5}, {1, .5}, 0, 3, {0, 1}}, {{0, .5}, {1, .5}, 1, 0, {0, 1}},
        {{0, .75}, {1, .75}, 2, 2, {0, 1}},         {{.4, .5}, {.6, .5}, 2, 1, {}},
    };
    for (const auto& clip : cases) {
        const auto curve = uvLine(clip.from, clip.to);
        int status = -1;
        MO_cos_clip_to_face(face.get(), curve.get(), face->surface, nullptr, nullptr, nullptr, clip.mode, &status);
        EXPECT_EQ(status, clip.status);
        EXPECT_THAT(endsOf(curve.get()), Pointwise(DoubleNear(1e-6), clip.ends));
    }
}

TEST(ClipToFace, CutsBothSidesOfAnIntersectionInStep) {
    const auto floor = holedFace();
    const auto wall = trimmedFace(parallelogram({0, 5, -1}, {20, 5, -1}, {0, 5, 1}),
                                  {polygonLoop({{.05, 0}, {.45, 0}, {.45, 1}, {.05, 1}})});
    // Both curves follow the same points, but the wall is twice as long, so its u is half that of
    // the floor. The wall's limits .05 and .45 become .1 and .9 on the floor, and the hole's .25
    // and .75 become .125 and .375 on the wall.
    const auto onFloor = uvLine({0, .5}, {1, .5}), onWall = uvLine({0, .5}, {.5, .5});
    MO_cos_clip_to_face(floor.get(), onFloor.get(), floor->surface, wall.get(), onWall.get(), wall->surface, 2,
                        nullptr);
    EXPECT_THAT(endsOf(onFloor.get()), Pointwise(DoubleNear(1e-6), {.1, .25, .75, .9}));
    EXPECT_THAT(endsOf(onWall.get()), Pointwise(DoubleNear(1e-6), {.05, .125, .375, .45}));
}

TEST(JoinEnds, ChainsWhatMeetsAfterDroppingDuplicates) {
    const auto piece = [](double from, double to) { return nk::line({from, 0, 0}, {to, 0, 0}, {5, 6}); };
    // The piece from 1 to 0 repeats the first one backwards and is dropped. The gap of 0.001 lies
    // within 0.01, and the piece from 3 to 2 is turned round, which gives one chain from 0 to 3.
    const nk::Owned<nk_curve> curve(
        nk::toCurve(std::vector{piece(0, 1), piece(7, 8), piece(3, 2), piece(1, 0), piece(1.001, 2)}));
    const double gap = NK_tol_dist2;
    MC_curve_remove_duplicates(curve.get(), 1e-6);
    EXPECT_EQ(curve->count, 4);
    MC_curve_join_ends(curve.get(), 0.01);
    EXPECT_THAT(endsOf(curve.get()), Pointwise(DoubleNear(1e-12), {0., 3., 7., 8.}));
    // The pieces ran over [5, 6], but the joined spline starts at parameter 0.
    EXPECT_EQ(nk::domainOf(*curve->first).lo, 0);
    // The join takes its own tolerance, and the global one must read the same afterwards.
    EXPECT_EQ(NK_tol_dist2, gap);
}

TEST(NormalCurvature, FollowsEulersFormulaOnACylinder) {
    const float su[] = {0, 2, 0}, sv[] = {0, 0, 3};
    const double normal[] = {1, 0, 0}, slanted[] = {0, 5, 5};
    double k = 0;
    EXPECT_EQ(MO_curv_calc_anydir_d(su, sv, -2, 0, 0, normal, slanted, &k), 1);
    // Along u the curvature is -2 / (2 * 2) = -0.5. The slanted direction lies at 45 degrees
    // between u and the straight v, so half of that remains. A direction along the normal, or a
    // zero one, has no tangent part and returns 0.
    EXPECT_NEAR(k, -0.25, 1e-12);
    EXPECT_EQ(MO_curv_calc_anydir_d(su, sv, -2, 0, 0, normal, normal, &k), 0);
    EXPECT_EQ(MO_curv_calc_uv(su, sv, -2, 0, 0, 0, 0, &k), 0);
    EXPECT_EQ(k, 0);
}

}  // namespace
