/*
 * Asks questions about surfaces whose answers follow from simple geometry: normals, closest
 * points, closed or collapsed edges, folds, and equality of copies. Records are often altered on
 * purpose, by a wrong form flag, a shifted knot or a changed weight, to see that the answer
 * changes with them. Within a test the order of steps matters, because later checks work on the
 * altered record.
 */
#include <quillory/ms_misc.h>

#include "SurfaceSamples.h"

#include <gmock/gmock.h>
#include <nk/build.h>
#include <plinth/memory.h>

namespace {

using namespace fixtures;
using nk::Basis;
using nk::Direction;
using nk::Vec3;

TEST(SurfaceNormal, PointsOutwardsEverywhereOnASphere) {
    // The tiny sphere shows whether thresholds for vanishing derivatives depend on the size of the
    // surface.
    for (const double radius : {1.0, 1e-4})
        for (const bool transposed : {false, true}) {
            const nk::Surface value = transposed ? nk::transposed(sphere(radius)) : sphere(radius);
            const SurfaceRecord s = record(value);
            // The values 0 and 1 reach the seam and the poles, where one derivative vanishes and a
            // plain cross product gives no direction.
            for (const double a : {0.0, 0.3, 1.0})
                for (const double b : {0.0, 0.6, 1.0}) {
                    const nk::Vec2 uv = value.domain().at(a, b);
                    double point[3], normal[3];
                    ASSERT_EQ(MS_normal(uv.x, uv.y, s.get(), point, normal), 1);
                    // Swapping U and V reverses the cross product, so the transposed sphere's
                    // normal points inwards and the radius changes sign.
                    EXPECT_LT(distance(Vec3::load(normal), Vec3::load(point) / (transposed ? -radius : radius)),
                              radius == 1 ? 1e-9 : 2e-3);
                }
        }
    double normal[3];
    // With no control points set the surface is a single point. The call then reports 0 but still
    // writes a unit vector as the normal.
    const SurfaceRecord dot = record(nk::Surface(Basis::bezier(2), Basis::bezier(2), 3));
    EXPECT_EQ(MS_normal(0, 0.5, dot.get(), nullptr, normal), 0);
    EXPECT_EQ(Vec3::load(normal), (Vec3{1, 0, 0}));
}

TEST(SurfaceClosest, ProjectsPointsAndLines) {
    const SurfaceRecord s = record(sphere(1));
    // Two rows of ten numbers: the second row begins with 0, 0, -0.5. Results go into the same
    // rows, u and v at 4 and 5, the closest point at 6 to 8 and the distance at 9.
    const double points[20] = {2, 3, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, -0.5};
    const nk::Owned<nk_cp_list> list(nk_bld_cpl(10, 2, points));
    ASSERT_EQ(MS_closest_cp_list(s.get(), list.get()), nullptr);
    const double* first = list->first->cv;
    // (2, 3, 6) has length 7, so the closest point is the vector divided by 7 and the distance is
    // 7 - 1 = 6.
    EXPECT_LT(distance(Vec3::load(first + 6), Vec3{2, 3, 6} / 7), 1e-7);
    EXPECT_LT(distance(sphere(1).point({first[4], first[5]}), Vec3{2, 3, 6} / 7), 1e-7);
    EXPECT_NEAR(first[9], 6, 1e-7);
    EXPECT_NEAR(list->first->next->cv[9], 0.5, 1e-7);
    const nk::Owned<nk_cp_list> tooNarrow(nk_bld_cpl(3, 1));
    // Null means success; otherwise the point that could not be handled comes back, here one with
    // no room for results.
    EXPECT_EQ(MS_closest_cp_list(s.get(), tooNarrow.get()), tooNarrow->first);

    const double origin[] = {-9, 0, 0}, along[] = {1, 0, 0};
    double u = 0, v = 0, point[3];
    ASSERT_EQ(MS_closest_pt_ray(s.get(), origin, along, &u, &v, point), 1);
    // The line enters at x = -1 and leaves at x = 1, and either is a correct answer.
    EXPECT_NEAR(std::abs(point[0]), 1, 1e-9);
    EXPECT_LT(distance(sphere(1).point({u, v}), Vec3::load(point)), 1e-9);
}

TEST(SurfaceEdges, TellClosedFormsAndPoles) {
    const SurfaceRecord s = record(sphere(1, {3, 4, 5}));
    // Both flags are set wrong first, so the checks pass only if the forms are worked out from the
    // geometry.
    s->formU = NK_OPEN;
    s->formV = NK_CLOSED;
    MS_set_formuv(s.get(), 1e-6);
    EXPECT_EQ(s->formU, NK_CLOSED);
    EXPECT_EQ(s->formV, NK_OPEN);
    // Edges 0 and 2 are the poles. Number 4 names no edge and must give 0.
    for (int edge = 0; edge <= 4; ++edge)
        EXPECT_EQ(MS_is_edge_singular(s.get(), edge, 1e-9), edge == 0 || edge == 2) << edge;
    EXPECT_EQ(MS_query_has_UV_colinear(s.get(), 1), 1);
    EXPECT_EQ(MS_query_has_UV_colinear(record(cylinder()).get(), 1), 0);

    MS_make_edge_singular(s.get(), 1);
    MS_set_formuv(s.get(), 1e-6);
    EXPECT_EQ(MS_is_edge_singular(s.get(), 1, 0), 1);
    // Collapsing one U end to a point parts it from the opposite end, so the surface no longer
    // closes.
    EXPECT_EQ(s->formU, NK_OPEN);
}

TEST(SurfaceEdges, MatchUnderPlacementAndReversal) {
    const double identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // The last row holds the translation: this matrix lifts by 1, the height of the cylinder,
    // which brings one rim onto the other.
    const double raised[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}};
    const SurfaceRecord a = record(cylinder());
    const SurfaceRecord turned = record(nk::transposed(cylinder()));
    const SurfaceRecord backwards = record(nk::reversed(cylinder(), Direction::U));
    EXPECT_TRUE(MS_check_matching_edges(a.get(), turned.get(), identity, raised, false, true, false, true, 1e-9));
    EXPECT_FALSE(MS_check_matching_edges(a.get(), turned.get(), identity, identity, false, true, false, true, 1e-9));
    // The second surface runs the other way round, so the edges match exactly when reverse is set.
    for (const bool reverse : {false, true})
        EXPECT_EQ(MS_check_matching_edges_no_knots(a.get(), backwards.get(), identity, raised, false, false, false,
                                                   true, false, reverse, -1),
                  reverse);
    *turned->first->nextV->v = 1.25;
    EXPECT_FALSE(MS_check_matching_edges(a.get(), turned.get(), identity, raised, false, true, false, true, 1e-9));
}

TEST(SurfaceShape, HasABreakOnlyWhereItFolds) {
    // The double knot at 1 joins two parabolas. Their directions there are (1, 0, 0) and (1, 0,
    // 0.1), an angle of atan(0.1) = 5.7 degrees, so a limit of 5 finds a fold and a limit of 6
    // does not.
    const Vec3 roof[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0.1}, {4, 0, 1}};
    const nk::Surface folded = nk::extruded(nk::Spline(Basis{2, {0, 0, 0, 1, 1, 2, 2, 2}}, roof), {0, 1, 0});
    EXPECT_EQ(MS_query_has_G1_break(record(folded).get(), 5, 0), 1);
    EXPECT_EQ(MS_query_has_G1_break(record(nk::transposed(folded)).get(), 5, 0), 1);
    EXPECT_EQ(MS_query_has_G1_break(record(folded).get(), 6, 1), 0);
    EXPECT_EQ(MS_query_has_G1_break(record(sphere(1)).get(), 1, 0), 0);
    EXPECT_EQ(MS_query_has_G1_break(record(sphere(1)).get(), 1, 1), 1);
}

TEST(SurfaceCopies, AreComparedWithTheirWeights) {
    const SurfaceRecord plain = record(bowl());
    const SurfaceRecord weighted = record(nk::madeRational(bowl()));
    EXPECT_EQ(MS_query_same(plain.get(), weighted.get()), 1);
    // This refers into the record, so later assignments change the weight that the queries read.
    double& weight = weighted->first->nextU->cv[3];
    // A weight off by 5e-5 makes the copies differ but does not yet count as rational: the two
    // checks have different tolerances.
    weight = 0.99995;
    EXPECT_EQ(MS_query_same(plain.get(), weighted.get()), 0);
    EXPECT_EQ(MS_isRational(weighted.get()), 0);
    weight = -1;
    EXPECT_EQ(MS_query_positive_W(weighted.get()), 0);
    EXPECT_EQ(MS_fix_non_positive_weights(weighted.get(), 0), 1);
    // The repaired weight must be 1 again, or the copies would still differ.
    EXPECT_EQ(MS_query_same(weighted.get(), plain.get()), 1);
    EXPECT_EQ(MS_query_same(record(cylinder()).get(), record(nk::transposed(cylinder())).get()), 1);
}

TEST(SurfaceCopies, PassThroughArraysAndOtherRecords) {
    const nk::Surface value = bumpy(Basis{2, {0, 0, 0, 1, 1, 3, 3, 3}});
    const SurfaceRecord source = record(value);
    // Also quadratic with 3 + 2 = 5 control points in a row and 8 knots, so the source fits. The
    // cylinder has another size and is turned down.
    const SurfaceRecord target = record(bumpy(Basis::uniform(2, 3, {5, 6})));
    EXPECT_EQ(MS_copy_over(record(cylinder()).get(), target.get()), nullptr);
    EXPECT_EQ(MS_copy_over(source.get(), target.get()), target.get());
    double* knots = MS_uKnotsToArray(target.get());
    EXPECT_EQ(std::vector<double>(knots, knots + 8), value.u.knots);

    double* points = MS_SnodeToArray(target.get(), 4);
    // Turns the surface into the flat map from (u, v) to (u, v, 0), which wipes out the points, so
    // the saved array has to bring them back.
    MS_set_planar(target.get());
    EXPECT_LT(distance(nk::flatten(target.get()).point({2.2, 0.3}), {2.2, 0.3, 0}), 1e-14);
    MS_ArrayToSnodes(target.get(), points);
    EXPECT_EQ(MS_query_same(source.get(), target.get()), 1);
    // Points have four numbers in this array; asking for five gives null.
    EXPECT_EQ(MS_SnodeToArray(target.get(), 5), nullptr);
    MA_free(knots);
    MA_free(points);
}

TEST(SurfaceDump, ListsKnotsAndNodes) {
    testing::internal::CaptureStdout();
    MS_print(record(cylinder()).get());
    // Nine control points less degree 2 make 7 spans, empty ones included.
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::AllOf(testing::HasSubstr("NK surface: Degree (2 1), Spans (7 1), Form ("),
                               testing::HasSubstr("# U row with V = 1.0000000\n######\n"
                                                  "   Pw = 1.00000 0.00000 1.00000 1.00000  u = 0.000 v = 1.000\n")));
}

}  // namespace
