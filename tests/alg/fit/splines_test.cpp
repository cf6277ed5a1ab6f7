/*
 * Checks splines by reaching the same numbers along different routes. A basis turns a parameter
 * into function values, and curves and surfaces blend their control points with those values, so a
 * direct evaluation can be compared with a matrix product, with the nk kernel's own evaluator, or
 * with the same shape after refinement. Copies taken before a change serve as the reference, which
 * also shows that changing one object leaves its copy alone. The last tests move knots, points and
 * grids between nk records and vectors, and check the return codes for input that does not fit.
 */
#include "near.h"

#include <nk/build.h>
#include <nk/eval.h>
#include <nk/objects.h>
#include <quillory/Tparameterize.h>
#include <quillory/TsolveConstrainedLsq.h>
#include <quillory/TsplineCurve.h>
#include <quillory/TsplineSurface.h>
#include <quillory/nk_converters.h>

namespace {

// Clamped knots for a single cubic span on [0, 1]: at order 4 they give four functions, the
// Bernstein polynomials.
const DoubleVec kBezier{0, 0, 0, 0, 1, 1, 1, 1};

// The values depend only on the index, so two calls with the same size give equal points. Tests
// rely on this to rebuild the expected points instead of keeping a copy.
TtupleMatrix irregularPoints(int rows, int cols) {
    const TtupleMatrix points(3, rows, cols);
    for (int i = 0; i < points.flat().length(); ++i) points.flat()[i] = std::sin(1.0 + i * i);
    return points;
}

// Points are stored one after another: (1, 0), (1, 1), (0, 1). The middle weight of sqrt(0.5) is
// what makes the quadratic an exact unit arc, and the points are given without their weights
// multiplied in.
TnurbCurve quarterCircle() {
    return {TnurbBasis({0, 0, 0, 1, 1, 1}, 3, {1, std::sqrt(0.5), 1}, 0), TtupleVector(2, DoubleVec{1, 0, 1, 1, 0, 1})};
}

}  // namespace

TEST(SplineBasis, EvaluatesInsideAndOutsideItsRange) {
    const TnubBasis basis(kBezier, 4, 0);
    const struct {
        double t;
        int derivative, result;
        // Outside the range the polynomials are still extended, though the result is 0: at t = -1,
        // (1-t)^3 = 8, 3t(1-t)^2 = -12, 3t^2(1-t) = 6 and t^3 = -1.
        DoubleVec values;
    } cases[] = {{0.5, 0, 1, DoubleVec{1, 3, 3, 1} / 8},
                 {1, 0, 1, {0, 0, 0, 1}},
                 {0, 2, 1, {6, -12, 6, 0}},
                 {-1, 0, 0, {8, -12, 6, -1}},
                 {2, 0, 0, {-1, 6, -12, 8}},
                 {0.5, 4, 0, DoubleVec(4)}};
    for (const auto& [t, derivative, result, values] : cases) {
        // Filled with 9 so that an entry evaluate leaves unwritten shows up, above all where zeros
        // are expected.
        DoubleVec out(4, 9.0);
        EXPECT_EQ(basis.evaluate(&out, t, derivative, 0), result) << t;
        EXPECT_TRUE(isNear(out, values, 1e-14)) << t;
    }
    DoubleVec out(4, 9.0);
    // The fourth derivative of a cubic vanishes and the polynomial basis answers 0 for it, while
    // the rational type answers 1.
    EXPECT_EQ(TnurbBasis(kBezier, 4, 0).evaluate(&out, 0.5, 4, 0), 1);
    EXPECT_EQ(TnubBasis().evaluate(&out, 0.5, 0, 0), 0);
}

TEST(SplineBasis, FoldsAndWrapsWhenPeriodic) {
    // Seven functions of order 4 on uniform knots have the range [3, 7], so the period is 4 and
    // functions 4, 5 and 6 repeat 0, 1 and 2.
    const TnubBasis basis(7, 4, 1);
    DoubleVec overlong(9);
    EXPECT_EQ(basis.evaluate(&overlong, 7, 0, 0), 1);
    // At 7 the values fold back onto the first functions, and the surplus entries of the longer
    // vector are zeroed.
    EXPECT_TRUE(isNear(overlong, DoubleVec{1, 4, 1, 0, 0, 0, 0, 0, 0} / 6));
    EXPECT_EQ(basis.wrapPeriodic(7), 3);
    // 4e15 is a multiple of the period, and doubles of that size still hold halves exactly, so 2.5
    // wraps to 6.5 with no rounding.
    EXPECT_EQ(basis.wrapPeriodic(-4e15 + 2.5), 6.5);
    EXPECT_EQ(basis.findSpan(7), 3);
}

TEST(SplineBasis, RefinesAndRaisesWithoutDisturbingCopies) {
    TnubBasis basis(kBezier, 4, 0);
    const TnubBasis earlier = basis;
    // A knot outside the range yields an empty matrix, which callers must tell apart from a real
    // insertion.
    EXPECT_TRUE(basis.refine(1.5).empty());
    // Rows are new points and columns old ones: row 1 is the midpoint of old points 0 and 1.
    EXPECT_TRUE(isNear(
        basis.refine(0.5),
        DoubleGenMat::fromRows({{1, 0, 0, 0}, {0.5, 0.5, 0, 0}, {0, 0.5, 0.5, 0}, {0, 0, 0.5, 0.5}, {0, 0, 0, 1}})));
    EXPECT_EQ(earlier.knotVec(), kBezier);

    EXPECT_EQ(basis.raise(3), 0);
    EXPECT_EQ(basis.raise(5), 1);
    // Raising the order by one repeats each distinct knot once more, so the inserted 0.5 becomes
    // double and the smoothness there is kept.
    EXPECT_EQ(basis.knotVec(), (DoubleVec{0, 0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1, 1}));

    TnubBasis periodic(7, 4, 1);
    EXPECT_EQ(periodic.raise(5), 1);
    EXPECT_TRUE(periodic.isPeriodic());
    EXPECT_EQ(periodic.nonVacuousSpans(1e-9), 4);
    EXPECT_EQ(periodic.highParameter() - periodic.lowParameter(), 4);
}

TEST(SplineCurve, IsACircleBeforeAndAfterRationalRefinement) {
    const TnurbCurve arc = quarterCircle();
    // The end derivative is 2 * sqrt(0.5) * ((1, 1) - (1, 0)) = (0, sqrt(2)).
    EXPECT_TRUE(isNear(arc.evaluate(0, 1), {0, std::sqrt(2)}));

    TnurbBasis basis(arc.basis().knotVec(), 3, arc.weights(), 0);
    // The knots are deliberately unsorted, with 0.7 given twice. The basis changes in place, and
    // the returned matrix already allows for the weights, so it applies to the plain points.
    const DoubleGenMat insertion = basis.refine(DoubleVec{0.7, 0.2, 0.7});
    const TnurbCurve refined(basis, TtupleVector(2, transProduct(arc.cvs().columns(), insertion).flat()));
    for (const double t : {0.0, 0.1, 0.5, 0.7, 1.0}) {
        EXPECT_NEAR(arc.evaluate(t, 0).vecLen(), 1, 1e-12);
        EXPECT_TRUE(isNear(refined.evaluate(t, 2), arc.evaluate(t, 2), 1e-11)) << t;
    }
}

TEST(SplineCurve, CarriesWeightsOnlyIntoARationalRecord) {
    const TnurbCurve arc = quarterCircle();
    EXPECT_EQ(nk::Owned<nk_spline>(arc.makeNKCurve())->rat, 0);

    const nk::Owned<nk_spline> record(nk_bld_bs_kn(2, nullptr, nullptr, 0, 2, 1, 1, NK_OPEN, 0));
    ASSERT_EQ(arc.fillNKCurve(record.get(), 1), 1);
    TnurbCurve back;
    ASSERT_EQ(back.setCurve(record.get()), 1);
    EXPECT_EQ(back.weights(), arc.weights());
    EXPECT_EQ(back.cvs().flat(), arc.cvs().flat());
    EXPECT_EQ(TnubCurve().makeNKCurve(), nullptr);
}

TEST(SplineCurve, KeepsAPeriodicShapeThroughRefinement) {
    const TnubCurve before(TnubBasis(8, 4, 1), irregularPoints(8, 1).tuples());
    TnubCurve curve = before;
    // A periodic curve does not wrap a knot to be inserted: 99 alone is refused, and in a list it
    // is skipped while 7.5 goes in. The answer is a success flag, not a count, and the dimension
    // grows 8 + 2 + 1 = 11.
    EXPECT_EQ(curve.refine(99, 1), 0);
    EXPECT_EQ(curve.refine(3.25, 2), 1);
    EXPECT_EQ(curve.refine(DoubleVec{99, 7.5}), 1);
    EXPECT_EQ(curve.dimension(), 11);
    for (const double t : {3.0, 3.3, 5.5, 7.9, 8.0})
        EXPECT_TRUE(isNear(curve.evaluate(t, 0), before.evaluate(t, 0))) << t;
}

TEST(SplineSurface, AgreesWithItsBasisAndTheKernelWhenRational) {
    // Sines halved and shifted by 1 stay within [0.5, 1.5], so the weights are positive and the
    // rational denominator cannot vanish.
    DoubleGenMat weights = irregularPoints(5, 3).component(0) * 0.5 + DoubleGenMat(5, 3, 1.0);
    const TnurbSurfaceBasis basis({0, 0, 0, 0, 0.4, 1, 1, 1, 1}, {0, 0, 0, 2, 2, 2}, weights, 4, 3, 0, 0);
    const TnurbSurface surface(basis, irregularPoints(5, 3));
    const nk::Owned<nk_surface> record(nk_bld_srf(3, 0, 3, 2, 2, 1, 1, 1, NK_OPEN, NK_OPEN));
    ASSERT_EQ(surface.fillNKSurface(record.get(), 1), 1);
    TnurbSurface back;
    ASSERT_EQ(back.setSurface(record.get()), 1);

    // Each column receives one vector of three coordinates. The order of derivatives requested
    // below must follow the kernel's output order: point, u, v, uu, uv, vv.
    DoubleGenMat kernel(3, 6);
    nk_eval_srf_2(0.7, 0.5, record.get(), &kernel(0, 0), &kernel(0, 1), &kernel(0, 2), &kernel(0, 3), &kernel(0, 4),
                  &kernel(0, 5));
    int column = 0;
    for (const auto& [du, dv] : {std::pair{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}}) {
        const DoubleVec expected = kernel.col(column++);
        EXPECT_TRUE(isNear(back.evaluate(0.7, 0.5, du, dv), expected, 1e-11));
        EXPECT_TRUE(
            isNear(product(surface.cvs().tuples().columns(), basis.evaluate(0.7, 0.5, du, dv)), expected, 1e-11));
    }
    EXPECT_EQ(TnurbSurfaceBasis(basis).refineU(0.5), 0);
}

TEST(SplineSurface, TakesEvenWeightsForNoneOnAPeriodicBasisOfTwoSpans) {
    // Two spans of a periodic cubic: each function appears twice in a span.
    const DoubleVec knots = DoubleVec::sequence(9);
    const TnubSurfaceBasis plain(knots, kBezier, 4, 4, 1, 0);
    // Equal weights cancel in the rational quotient, so values and derivatives must match the
    // polynomial basis.
    const TnurbSurfaceBasis even(knots, kBezier, DoubleGenMat(5, 4, 2.0), 4, 4, 1, 0);
    const TnubSurface plainSurface(plain, irregularPoints(5, 4));
    const TnurbSurface evenSurface(even, irregularPoints(5, 4));
    const TnubCurve plainCurve(TnubBasis(knots, 4, 1), irregularPoints(5, 1).tuples());
    const TnurbCurve evenCurve(TnurbBasis(knots, 4, DoubleVec(5, 3.0), 1), irregularPoints(5, 1).tuples());
    // The range in u is [3, 5], so 2.5 lies below it and wraps to 4.5.
    for (const auto& [u, v] : {std::pair{3.0, 0.0}, {4.3, 0.6}, {5.0, 1.0}, {2.5, 0.2}}) {
        // The functions sum to 1 everywhere, hence any derivative of that sum is 0.
        EXPECT_NEAR(plain.evaluate(u, v, 0, 0).sum(), 1, 1e-14);
        EXPECT_NEAR(plain.evaluate(u, v, 1, 2).sum(), 0, 1e-12);
        for (const auto& [du, dv] : {std::pair{0, 0}, {1, 0}, {0, 1}, {2, 1}, {3, 3}}) {
            const DoubleVec functions = plain.evaluate(u, v, du, dv);
            EXPECT_TRUE(isNear(even.evaluate(u, v, du, dv), functions, 1e-12)) << u << " " << du << dv;
            const DoubleVec point = product(plainSurface.cvs().tuples().columns(), functions);
            EXPECT_TRUE(isNear(plainSurface.evaluate(u, v, du, dv), point, 1e-12)) << u << " " << du << dv;
            EXPECT_TRUE(isNear(evenSurface.evaluate(u, v, du, dv), point, 1e-12)) << u << " " << du << dv;
        }
        for (int derivative = 0; derivative < 4; ++derivative) {
            EXPECT_TRUE(isNear(evenCurve.basis().evaluate(u, derivative, 0),
                               plainCurve.basis().evaluate(u, derivative, 0), 1e-12));
            EXPECT_TRUE(isNear(evenCurve.evaluate(u, derivative), plainCurve.evaluate(u, derivative), 1e-12));
        }
    }
}

TEST(SplineSurface, StaysPeriodicAndInPlaceThroughRefinement) {
    const TnubSurface before(TnubSurfaceBasis(DoubleVec::sequence(12), kBezier, 4, 4, 1, 0), irregularPoints(8, 4));
    TnubSurface surface = before;
    EXPECT_EQ(surface.refineU(3.5, 1), 1);
    EXPECT_EQ(surface.refineV(DoubleVec{0.5, 2, 0.25}), 1);
    EXPECT_EQ(surface.refineV(2, 1), 0);
    EXPECT_EQ(surface.uDimension(), 9);
    EXPECT_EQ(surface.vDimension(), 5);
    EXPECT_TRUE(surface.basis().isPeriodicU());
    // The grids only compare if their sizes agree: six u spans times 5 equal the former five times
    // 6, and two v spans times 3 equal one times 6.
    EXPECT_TRUE(isNear(surface.evaluateGrid(5, 3).flat(), before.evaluateGrid(6, 6).flat(), 1e-10));
}

TEST(SplineSurface, ListsItsBoundaryAndSurvivesAFailedSolve) {
    TnubSurface surface(TnubSurfaceBasis(kBezier, kBezier, 4, 4, 0, 0), irregularPoints(4, 4));
    // On a 4 by 4 grid a border one point deep omits just 5, 6, 9 and 10. A depth beyond the grid
    // lists each of the 16 points once.
    EXPECT_EQ(surface.boundaryIndices(1), (IntVec{0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15}));
    EXPECT_EQ(surface.boundaryIndices(5).length(), 16);

    TsolveConstrainedLsqQR solver;
    // A matrix of ones has rank 1, so the solve cannot succeed and the surface must keep its old
    // points.
    solver.setMatrix(DoubleGenMat(16, 16, 1.0), 0, 0, 0, 0);
    EXPECT_EQ(surface.solve(solver, TtupleVector(3, 16), 1), 3);
    EXPECT_EQ(surface.cvs().flat(), irregularPoints(4, 4).flat());
}

TEST(Converters, WriteDistinctKnotsOverSharedOnesAndOnlyListedPoints) {
    const nk::Owned<nk_spline> spline(nk_bld_bs_kn(2, nullptr, nullptr, 0, 3, 1, 1, NK_OPEN, 0));
    DoubleVec knots(8);
    // The outer 9s do not come back. Read as periodic, the range is [3, 4] with period 1, so the
    // end knots are derived from the inner ones: 1 - 1 = 0 and 6 + 1 = 7.
    ASSERT_EQ(MC_nk_dv_to_knots({9, 1, 2, 3, 4, 4, 6, 9}, spline.get()), 1);
    EXPECT_EQ(spline->last->knot, spline->last->next->knot);
    spline->form = NK_PERIODIC;
    ASSERT_EQ(MC_nk_knots_to_dv(spline.get(), &knots), 1);
    EXPECT_EQ(knots, (DoubleVec{0, 1, 2, 3, 4, 4, 6, 7}));

    const auto mark = [](nk_spline* changed) { changed->type = 77; };
    // Three points do not fit a spline of four, so nothing is converted.
    EXPECT_EQ(MC_nk_tv_to_cvs(TtupleVector(2, 3), spline.get(), 0), 0);
    // Only index 1 is listed, so 6 is written and 5, 7 and 8 are ignored. The callback receives
    // the changed spline, which the type of 77 proves below.
    EXPECT_EQ(MC_nk_tv_to_cvs_index(TtupleVector(1, DoubleVec{5, 6, 7, 8}), {1}, spline.get(), 1, 1, mark), 1);
    TtupleVector points(2, 4);
    ASSERT_EQ(MC_nk_cvs_to_tv(spline.get(), &points), 1);
    EXPECT_EQ(points.flat(), (DoubleVec{0, 0, 6, 1, 0, 0, 0, 0}));
    EXPECT_EQ(spline->type, 77);
}

TEST(Converters, ReadAPointGridByRowAndColumn) {
    const nk::Owned<nk_sp_array> grid(nk_bld_spa(4, 2, 3));
    ASSERT_TRUE(grid);
    nk_snode* column = grid->first;
    // The outer walk steps along a row through nextV and the inner one down a column through
    // nextU. Each value encodes its place, so swapped rows and columns would show: point (1, 2)
    // starts at 120.
    for (int j = 0; j < 3; ++j, column = column->nextV) {
        nk_snode* node = column;
        for (int i = 0; i < 2; ++i, node = node->nextU)
            for (int k = 0; k < 4; ++k) node->cv[k] = 100 * i + 10 * j + k;
    }
    const TtupleMatrix points = MM_nk_sp_array_to_tm(3, grid.get());
    ASSERT_EQ(points.rows(), 2);
    ASSERT_EQ(points.cols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            const double at = 100 * i + 10 * j;
            EXPECT_EQ(points.realPoint(i, j), (DoubleVec{at, at + 1, at + 2})) << i << ' ' << j;
        }
    // Asking for more coordinates than the four a node holds gives an empty matrix, as does a null
    // grid.
    EXPECT_TRUE(MM_nk_sp_array_to_tm(5, grid.get()).empty());
    EXPECT_TRUE(MM_nk_sp_array_to_tm(3, nullptr).empty());
}

TEST(AffineChord, ParameterizesPlanarPointsInSpace) {
    // Four coordinates per point, the last a slot for the parameter. All z are 5, so the points
    // have no spread in that direction, and the equal sides must give equal steps from the start
    // value 10.
    const double square[] = {-1, -1, 5, 0, 1, -1, 5, 0, 1, 1, 5, 0, -1, 1, 5, 0};
    const nk::Owned<nk_cp_list> list(nk_bld_cpl(4, 4, square));
    ASSERT_EQ(MM_affine_chord(10, 2, list.get()), 1);
    EXPECT_TRUE(isNear(MM_nk_cp_list_to_tv(4, list.get()).component(3), {10, 12, 14, 16}));
    EXPECT_EQ(MM_affine_chord(0, 1, nk::Owned<nk_cp_list>(nk_bld_cpl(4, 1)).get()), 0);
}
