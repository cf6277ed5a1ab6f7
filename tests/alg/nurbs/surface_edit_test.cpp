/*
 * Edits spline surfaces through calls on records and checks that the geometry survives. A typical
 * test builds an nk::Surface value, makes a record from it, runs one or more MS_ calls on the
 * record, then compares knots exactly and the shape against the value. The value is the reference,
 * so it must stay as it was when the record was made. Raw nk_surface pointers appear where a call
 * takes the address of the pointer.
 */
#include <quillory/ms_compatible.h>
#include <quillory/ms_edit.h>
#include <quillory/ms_knots.h>
#include <quillory/ms_misc.h>

#include "NurbsValidator.h"
#include "SurfaceSamples.h"

#include <gmock/gmock.h>
#include <nk/build.h>

namespace {

using namespace fixtures;
using nk::Basis;
using nk::Direction;
using nk::Vec3;
using Knots = std::vector<double>;

// The caller has to free the matrix that the getter returns. The copy relies on the values lying
// one after another from rows[0], as they do in a matrix of one column.
Knots knotsOf(const SurfaceRecord& surface, Direction direction = Direction::U) {
    MM_MATRIX* column = (direction == Direction::U ? MS_knot_u_get : MS_knot_v_get)(surface.get(), nullptr);
    Knots knots(column->rows[0], column->rows[0] + column->nrows);
    MM_matrix_free(&column);
    return knots;
}

void expectShape(const SurfaceRecord& surface, const nk::Surface& expected, double tolerance = 1e-12) {
    EXPECT_TRUE(isValid(surface.get()));
    EXPECT_LT(shapeGap(surface.get(), expected), tolerance);
}

/// A flat bilinear net of 3 x 3 points (i, j, 0).
nk::Surface sheet() {
    // Degree 1 with knots 0 0 1 2 2 in both directions, so control point (i, j) also lies at
    // parameter (i, j).
    nk::Surface surface(Basis::uniform(1, 2, {0, 2}), Basis::uniform(1, 2, {0, 2}), 3);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) surface.setCv(i, j, {1.0 * i, 1.0 * j, 0});
    return surface;
}

TEST(SurfaceKnots, OpensAPeriodicDirection) {
    nk::Surface value = nk::extruded(periodicCubic(), {0, 0, 1});
    value.formU = NK_PERIODIC;
    const SurfaceRecord s = record(value);
    MS_periodic_convert_to_open_U(s.get());
    EXPECT_EQ(s->formU, NK_OPEN);
    // A clamped cubic repeats each end knot four times. The 11 knots leave 11 - 3 - 1 = 7 control
    // points in a row.
    EXPECT_EQ(knotsOf(s), (Knots{0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}));
    // With clamped ends the first control point is the curve point at u = 0. A uniform cubic gives
    // (P0 + 4 P1 + P2) / 6 there and (2 P1 + P2) / 3 for the next control point; P0 = (1, 0, 0),
    // P1 = (0, 1, 0) and P2 = (-1, 0, 0) yield the numbers below.
    EXPECT_LT(distance(Vec3::load(s->first->cv), {0, 2. / 3, 0}), 1e-11);
    EXPECT_LT(distance(Vec3::load(s->first->nextU->cv), {-1. / 3, 2. / 3, 0}), 1e-11);
    expectShape(s, value);
}

TEST(SurfaceKnots, OpensAndRaisesAwkwardPeriodicDirections) {
    // The awkward inputs are a high degree with uneven knots near 10000, where doubles resolve the
    // spacing less finely, a repeated knot at the end of the period, one at its start together
    // with one inside, and a quadratic with few, uneven spans.
    const Basis cases[] = {periodic(7, {1e4, 10001, 10002, 10004, 10005, 10007, 10008, 10009, 10011}),
                           periodic(3, {0, 1, 2, 3, 4, 4}), periodic(3, {0, 0, 1, 2, 2, 3, 4}),
                           periodic(2, {0, 1, 3, 4})};
    for (const Basis& basis : cases) {
        const nk::Surface value = bumpy(Basis::bezier(2), basis);
        const SurfaceRecord s = record(value);
        MS_periodic_convert_to_open_V(s.get());
        const nk::Surface opened = nk::flatten(s.get());
        // Only a clamped direction has its outer control points on the surface, so these two
        // checks fail if either end keeps its periodic knots.
        EXPECT_TRUE(isNear(opened.cv(0, 0), value.point(value.domain().at(0, 0)), 1e-10));
        EXPECT_TRUE(isNear(opened.cv(0, opened.v.count() - 1), value.point(value.domain().at(0, 1)), 1e-10));
        expectShape(s, value, 1e-10);

        nk_surface* pointer = s.get();
        MS_raise_degree_V(&pointer, basis.degree + 2, 1);
        // The call could hand back another record through the pointer. The wrapper still owns the
        // first one, so going on makes sense only if the surface was raised in place.
        ASSERT_EQ(pointer, s.get());
        // Raising a cubic by two needs multiplicity 1 + 2 = 3 at a simple knot. The expected value
        // is 5, the new degree, so the pieces meeting here share just one row of control points.
        EXPECT_EQ(nk::basisOf(pointer, Direction::V).multiplicity(basis.breakpoints()[1]), basis.degree + 2);
        expectShape(s, value, 1e-10);
    }
}

TEST(SurfaceKnots, MovesEndKnotsUnderTheSameShape) {
    const nk::Surface value = bumpy(Basis::uniform(3, 2, {0, 2}));
    const SurfaceRecord s = record(value);
    const double start[] = {-1, -0.25, 0}, end[] = {2, 2.5, 2.75};
    MS_knot_unpile_U(s.get(), 3, start, end);
    // The three given values fill the inner end knots and the outermost knot repeats its
    // neighbour, hence -1 twice and 2.75 twice.
    EXPECT_EQ(knotsOf(s), (Knots{-1, -1, -0.25, 0, 1, 2, 2.5, 2.75, 2.75}));
    expectShape(s, value);
    MS_knot_pile_U(s.get(), 2 | 4);
    EXPECT_EQ(knotsOf(s), (Knots{-1, -1, -0.25, 0, 1, 2, 2, 2, 2}));

    // The start would lose its span, so only the end moves.
    MM_MATRIX* column = MS_knot_u_get(s.get(), nullptr);
    // Both a column equal to the current knots and U's column offered to V must be answered with
    // 0.
    EXPECT_EQ(MS_knot_u_reparameterise(s.get(), column), 0);
    EXPECT_EQ(MS_knot_v_reparameterise(s.get(), column), 0);
    // Moving the start from 0 to 1 would make it meet the inner knot 1 and empty the first span.
    // The end values 2, 2, 3, 3 keep the domain's end at 2.
    column->rows[3][0] = 1;
    column->rows[7][0] = column->rows[8][0] = 3;
    EXPECT_EQ(MS_knot_u_reparameterise(s.get(), column), 1);
    EXPECT_EQ(knotsOf(s), (Knots{-1, -1, -0.25, 0, 1, 2, 2, 3, 3}));
    expectShape(s, value);
    MM_matrix_free(&column);
}

TEST(SurfaceNodes, AreFoundAndWalked) {
    const SurfaceRecord s = record(cylinder());
    nk_snode* lastInRow = endu_node(s->first);
    // The results fit nodes whose u values run 0, 1, 1, 2, 2, 3, 3, 4, 4. A span includes its
    // start but not its end, so u = 1 belongs to the second arc and u = 4 to none.
    EXPECT_EQ(MS_span_u_find(s.get(), 0), s->first);
    EXPECT_EQ(MS_span_u_find(s.get(), 1), s->first->nextU->nextU);
    EXPECT_EQ(MS_span_u_find(s.get(), 4), nullptr);
    EXPECT_EQ(MS_find_snode_exact(s.get(), true, 1), s->first->nextU);
    EXPECT_EQ(MS_find_snode_less_or_equal(s.get(), true, 1.5), s->first->nextU->nextU);
    // Beyond the end the search stops at the first of the two nodes with u = 4, not at the last
    // node.
    EXPECT_EQ(MS_find_snode_less_or_equal(s.get(), true, 9), lastInRow->prevU);
    EXPECT_EQ(snodes_Uknot_multiplicity(s->first->nextU), 2);
    EXPECT_EQ(MS_cv_u_next(lastInRow, s.get(), 0), nullptr);
    // A last argument of 1 wraps round the row; 0 yields null at its ends.
    EXPECT_EQ(MS_cv_u_next(lastInRow, s.get(), 1), s->first);
    EXPECT_EQ(MS_cv_u_prev(s->first, s.get(), 0), nullptr);
    EXPECT_EQ(MS_cv_u_prev(s->first, s.get(), 1), lastInRow);
}

TEST(SurfaceNodes, PassThroughHomogeneousMatrices) {
    const SurfaceRecord s = record(cylinder());
    MM_MATRIX *x = nullptr, *y = nullptr, *z = nullptr, *w = nullptr;
    EXPECT_EQ(MS_cv_get(s.get(), 7, 3, 0, 2, 0, &x, &y, &z, &w), 0);
    ASSERT_EQ(MS_cv_get(s.get(), 1, 3, 0, 2, 0, &x, &y, &z, &w), 1);
    // Coordinates come back multiplied by the weight: z = 1 at a weight of sqrt(0.5).
    EXPECT_NEAR(z->rows[0][1], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(MS_cv_set(s.get(), 1, 2, 0, 2, 0, x, y, z, w), 0);
    EXPECT_EQ(MS_cv_set(s.get(), 1, 3, 0, 2, 0, x, y, z, w), 1);
    // The accepted set leaves the caller's z matrix divided by the weight, so the matrices no
    // longer hold what the get delivered.
    EXPECT_NEAR(z->rows[0][1], 1, 1e-15);
    expectShape(s, cylinder());
    for (MM_MATRIX* matrix : {x, y, z, w}) MM_matrix_free(&matrix);
}

TEST(SurfaceTrim, KeepsTheParametersOfWhatIsLeft) {
    const nk::Surface value = bumpy(periodic(3, {0, 1, 2, 4, 5}));
    nk_surface* s = nk::toRecord(value);
    // The bounds may come in either order, and the result is a new surface: s is still needed for
    // the steps below.
    expectShape(SurfaceRecord(MS_trim_U(s, 4.5, 0.2)), nk::restricted(value, Direction::U, {0.2, 4.5}));
    EXPECT_EQ(MS_trim_V(s, 2, 3), nullptr);

    // Steps build on each other. The first three must change nothing: four spans are all that U
    // has, nine are too many, and 3 is not accepted as an end. Then end 2 drops the last U span,
    // end 1 the first two, and end 4 the V span before 0.5.
    const struct {
        int spans, end;
        nk::Interval u, v;
    } steps[] = {{4, 1, {0, 5}, {0, 1}}, {9, 8, {0, 5}, {0, 1}}, {1, 3, {0, 5}, {0, 1}},
                 {1, 2, {0, 4}, {0, 1}}, {2, 1, {2, 4}, {0, 1}}, {1, 4, {2, 4}, {0.5, 1}}};
    for (const auto& step : steps) {
        MS_trim_end_spans(&s, step.spans, step.end);
        EXPECT_TRUE(nk::domainOf(*s).u == step.u && nk::domainOf(*s).v == step.v) << step.end;
    }
    expectShape(SurfaceRecord(s), nk::restricted(value, {{2, 4}, {0.5, 1}}));
}

TEST(SurfaceSum, CombinesPointsAndWeights) {
    const nk::Surface value = bumpy(Basis::bezier(3));
    const SurfaceRecord a = record(value);
    // Without a second surface its factor 7 has no effect.
    const SurfaceRecord doubled(MS_sum(2, a.get(), 7, nullptr));
    EXPECT_LT(distance(nk::flatten(doubled.get()).point({0.3, 0.6}), 2 * value.point({0.3, 0.6})), 1e-14);
    // The second operand receives the result and is returned, so no new owner is needed: 3a - 2a =
    // a.
    EXPECT_EQ(MS_sum(3, a.get(), -1, doubled.get()), doubled.get());
    EXPECT_LT(distance(nk::flatten(doubled.get()).cv(2, 1), value.cv(2, 1)), 1e-14);
    EXPECT_TRUE(MS_query_weights_are_one(doubled.get()));
}

TEST(SurfaceSum, KeepsFlaggedPointsInLine) {
    nk::Surface lifted = sheet();
    for (int k = 0; k < 9; ++k) lifted.setCv(k % 3, k / 3, lifted.cv(k % 3, k / 3) + Vec3{0.4, 0, 1});
    const struct {
        int i, j;
        Vec3 control, expected;
    } cases[] = {{1, 1, {0.25, 0, 0}, {1.1, 1, 0.25}}, {1, 1, {0.25, 1, 0}, {1.4, 1, 1}},
                 {1, 1, {0.25, 0, 8}, {1.1, 1, 0}},    {1, 1, {0.25, 2, 4}, {1.4, 1, 0.25}},
                 {1, 1, {1, 0, 8}, {1.4, 1, 1}},       {0, 0, {0.25, 1, 4}, {0.1, 0, 0.25}},
                 {2, 2, {0.25, 2, 0}, {2.1, 2, 0.25}}};
    for (const auto& c : cases) {
        // The x of a share is the blend fraction and y and z hold the flags. Plain blending moves
        // (1, 1, 0) by 0.25 * (0.4, 0, 1) to (1.1, 1, 0.25). With 8 in z the height falls to 0,
        // that of the unmoved neighbours, unless the fraction is 1. The corners get the plain
        // blend whatever their flags.
        nk::Surface shares(sheet().u, sheet().v, 3);
        shares.setCv(c.i, c.j, c.control);
        // The input records die at the end of this statement, so the blend may not refer to them.
        const SurfaceRecord blend(
            MS_sum_cv_weighted_maintain_colinear(record(shares).get(), record(lifted).get(), record(sheet()).get()));
        EXPECT_LT(distance(nk::flatten(blend.get()).cv(c.i, c.j), c.expected), 1e-14) << &c - cases;
    }
}

TEST(Compatibility, MergesDegreesDomainsAndKnots) {
    // Scaled from 0..2 to 0..1, each partner has its break 0.5 at 0.25. It is double there, for
    // the quadratic because raising the degree adds one. The cubic contributes 0.5.
    const Basis cubic{3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}};
    const Basis unclampedCubic{3, {-1, -1, -0.5, 0, 0.5, 0.5, 2, 2.5, 4, 4}};
    const Basis emptyEndSpan{3, {-1, -1, -0.5, 0, 0.5, 0.5, 2, 2, 2.5, 4, 4}};
    for (const Basis& other : {Basis{2, {0, 0, 0, 0.5, 2, 2, 2}}, unclampedCubic, emptyEndSpan}) {
        const nk::Surface values[] = {bumpy(cubic), bumpy(other)};
        const SurfaceRecord a = record(values[0]), b = record(values[1]);
        nk_surface *pa = a.get(), *pb = b.get();
        MS_make_compatible_U(&pa, &pb);
        EXPECT_EQ(knotsOf(a), (Knots{0, 0, 0, 0, 0.25, 0.25, 0.5, 1, 1, 1, 1}));
        EXPECT_EQ(knotsOf(b), knotsOf(a));
        expectShape(a, values[0]);
        expectShape(b, values[1]);
    }
}

TEST(Compatibility, KeepsPeriodicCubicsPeriodic) {
    const nk::Surface values[] = {bumpy(Basis::bezier(1), periodic(3, {0, 1, 2, 3, 4})),
                                  bumpy(Basis::bezier(2), periodic(3, {0, 0.5, 3, 4, 7.5, 8}))};
    const SurfaceRecord surfaces[] = {record(values[0]), record(values[1])};
    EXPECT_EQ(make_surfaces_Vcompatible(surfaces[0].get(), record(bowl(3)).get()), 0);
    EXPECT_EQ(make_surfaces_Vcompatible(surfaces[0].get(), surfaces[1].get()), 1);
    EXPECT_EQ(knotsOf(surfaces[0], Direction::V), knotsOf(surfaces[1], Direction::V));
    for (int k = 0; k < 2; ++k) {
        const nk::Surface result = nk::flatten(surfaces[k].get());
        EXPECT_EQ(result.formV, NK_PERIODIC);
        // A periodic cubic repeats its first three control points after as many places as it has
        // spans.
        for (int j = 0; j < 3; ++j) EXPECT_LT(distance(result.cv(1, j), result.cv(1, j + result.v.spans())), 1e-9);
        expectShape(surfaces[k], values[k], 1e-9);
    }
}

TEST(SplitAndJoin, RestoreTheSurface) {
    // A triple knot in a cubic lets the surface bend sharply, so one such knot in each direction
    // gives 2 * 2 pieces.
    const Basis kinked{3, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}};
    const SurfaceRecord s = record(bumpy(kinked, kinked));
    const nk::Owned<nk_srfs_list> pieces(MS_split_at_multi_knots(s.get()));
    ASSERT_EQ(nk_count(pieces.get()), 4);
    EXPECT_EQ(MS_srf_chkv(pieces->first->surface, pieces->first->next->surface, 1e-12), 1);
    // The order of the arguments matters: the second surface has to follow the first.
    EXPECT_EQ(MS_srf_chkv(pieces->first->next->surface, pieces->first->surface, 1e-12), 0);
    const SurfaceRecord joined(MS_join_surfaces(pieces.get()));
    EXPECT_TRUE(isValid(joined.get()));
    EXPECT_EQ(MS_query_same(joined.get(), s.get()), 1);

    // Nothing to split yields null, not a list of one. In the sheet a simple knot already has full
    // multiplicity, as its degree is 1.
    EXPECT_EQ(MS_split_at_multi_knots(record(bumpy(Basis::uniform(3, 4, {0, 1}))).get()), nullptr);
    EXPECT_EQ(nk_count(nk::Owned<nk_srfs_list>(MS_split_at_multi_knots(record(sheet()).get())).get()), 4);
}

TEST(SplitAndJoin, JoinPiecesOfDifferentDegrees) {
    const nk::Owned<nk_srfs_list> pieces(nk_bld_srfl(MS_trim_U(record(bowl(2)).get(), 0, 0.3)));
    nk_srfl_app_srf(pieces.get(), MS_trim_U(record(bowl(4)).get(), 0.3, 1));
    expectShape(SurfaceRecord(MS_join_surfacesU(pieces.get())), bowl());
}

}  // namespace
