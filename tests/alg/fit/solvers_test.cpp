/*
 * Checks the least squares solvers, the tensor product solver built on them and the ways to assign
 * parameters to points. A solver takes its matrix in setMatrix and can then solve for right hand
 * sides, so each test makes these calls in that order. In these tests solve gives 1 on success, 0
 * for arguments that do not fit and 3 when the matrix or the data allow no solution. Most expected
 * values follow from small systems that can be solved by hand.
 */
#include "near.h"

#include <quillory/Thouseholder.h>
#include <quillory/Tparameterize.h>
#include <quillory/TsolveTensorProductLsq.h>

#include <numbers>

namespace {

DoubleGenMat diagonal(const DoubleVec& values) {
    DoubleGenMat a(values.length(), values.length());
    for (int i = 0; i < values.length(); ++i) a(i, i) = values[i];
    return a;
}

// Fixed formulas instead of random numbers keep the entries uneven and the same in every run.
DoubleGenMat irregular(int rows, int cols) {
    DoubleGenMat a(rows, cols);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i) a(i, j) = std::sin(1 + i * i + 3.7 * j * j + i * j) * (1 + j % 3);
    return a;
}

}  // namespace

TEST(Solvers, OnlyHouseholderHoldsEqualitiesAndBothWriteThroughViews) {
    Thouseholder householder;
    TsolveConstrainedLsqQR qr;
    const DoubleGenMat results(2, 2);
    int index = 0;
    for (TsolveConstrainedLsq* solver : std::initializer_list<TsolveConstrainedLsq*>{&householder, &qr}) {
        // The 1 after the matrix marks the last row, x + y = 2, as an equality. Householder meets
        // it exactly with (1.5, 0.5), whereas the QR solver spreads the error over all three rows
        // and gets (4/3, 1/3).
        ASSERT_EQ(solver->setMatrix(DoubleGenMat::fromRows({{1, 0}, {0, 1}, {1, 1}}), 1, 0, 0, 0), 1);
        // The row is a view into results, so the solver has to write into the given storage and
        // not replace it.
        DoubleVec row = results.row(index++);
        EXPECT_EQ(solver->solve(DoubleVec{1, 0, 2}, &row, 0), 1);
    }
    EXPECT_TRUE(isNear(results, DoubleGenMat::fromRows({{1.5, 0.5}, {4.0 / 3, 1.0 / 3}})));
}

TEST(Householder, MeetsTheOptimalityConditionsOfAConstrainedProblem) {
    const DoubleGenMat a = irregular(30, 12);
    const DoubleVec b = DoubleVec::sequence(30, -2, 0.3);
    Thouseholder solver(1e-12);
    ASSERT_EQ(solver.setMatrix(a, 5, 0, 0, 0), 1);
    const DoubleVec residual = product(a, solver.solve(TtupleVector(1, b)).flat()) - b;
    EXPECT_TRUE(residual.slice(25, 5).isZero(1e-12));

    // At a constrained minimum the gradient is a combination of the equality rows. Fitting it by
    // those rows and multiplying back must therefore return it unchanged.
    const DoubleVec gradient = product(transpose(a), residual);
    const DoubleGenMat normals = transpose(a.block(25, 0, 5, 12));
    EXPECT_TRUE(isNear(product(normals, DoubleLeastSqQR(normals).solve(gradient)), gradient, 1e-10));
}

TEST(Householder, TakesTheLeastNormAndDampsADeficientSystem) {
    Thouseholder solver;
    ASSERT_EQ(solver.setMatrix(DoubleGenMat::fromRows({{1, 1, 0}, {0, 1, 1}}), 0, 0, 0, 0), 1);
    EXPECT_TRUE(isNear(solver.solve(DoubleVec{1, 1}), DoubleVec{1, 2, 1} / 3));

    // Both rows are equal, so the matrix has rank 1 and solve refuses it. altSolve damps the
    // system instead, which pulls the exact answer 1 down to 4 / 4.04.
    EXPECT_EQ(solver.setMatrix(DoubleGenMat(2, 2, 1.0), 0, 0, 0, 0), 0);
    DoubleVec x(2);
    EXPECT_EQ(solver.solve(DoubleVec{2, 2}, &x, 0), 3);
    EXPECT_TRUE(isNear(solver.altSolve(TtupleVector(1, DoubleVec{2, 2}), 1).flat(), DoubleVec(2, 4 / 4.04)));

    for (const int clean : {0, 1}) EXPECT_EQ(solver.setMatrix(DoubleGenMat(2, 2), 0, 0, clean, 0), 0);
}

TEST(Solvers, FindTheCutoffInTheSingularValues) {
    const struct {
        DoubleVec values;
        int trySvd;
        double tolerance;
        int solvable;
    } cases[] = {{{5, 2, 0.8, 0.5, 0.01}, 1, 0.059, 0},
                 {{3, 0.9, 1e-12}, 1, 0.09, 0},
                 {{0.5, 0.4}, 1, 0.001, 1},
                 {{1000, 0.01}, 0, 0.001, 1}};
    // Where the values show a clear gap, the cutoff moves a tenth of the way up it: 0.01 + 0.1 *
    // (0.5 - 0.01) = 0.059. Without a gap, or without the search, it stays at the 0.001 from the
    // constructor.
    for (const auto& [values, trySvd, tolerance, solvable] : cases) {
        TsolveConstrainedLsqQR solver(0.001);
        EXPECT_EQ(solver.setMatrix(diagonal(values), 0, 0, 0, trySvd), solvable) << values[0];
        EXPECT_NEAR(solver.tolerance(), tolerance, 1e-11) << values[0];
    }
}

TEST(Solvers, DropZeroAndFixedColumnsAndHoldGivenValues) {
    const auto a = DoubleGenMat::fromRows({{2, 0, 1}, {0, 0, 0}, {4, 0, 3}});
    const DoubleVec b{7, 99, 19};
    TsolveConstrainedLsqQR solver(1e-6, 1);
    // Column 2 is fixed and column 1 is zero, which leaves column 0. With x[2] = 5 the rows read
    // 2x + 5 = 7 and 4x + 15 = 19, so x is 1, and the 8 in the dropped column stays.
    ASSERT_EQ(solver.setMatrix(a, IntVec{2}, 0, 1, 1, 0), 1);
    EXPECT_EQ(solver.usedColIndex(), IntVec{0});
    DoubleVec x{0, 8, 5};
    EXPECT_EQ(solver.solve(b, &x, 1), 1);
    EXPECT_TRUE(isNear(x, {1, 8, 5}));

    TsolveConstrainedLsqQR forgetful;
    forgetful.setMatrix(a, IntVec{2}, 0, 0, 1, 0);
    EXPECT_EQ(forgetful.solve(b, &x, 1), 0);
    // Fixing columns 0 and 2 leaves only the zero column, so there is nothing to solve for.
    EXPECT_EQ(forgetful.setMatrix(a, IntVec{0, 2}, 0, 0, 1, 0), 0);
    EXPECT_EQ(forgetful.solve(b, &x, 0), 3);

    Thouseholder thinning(1e-6, 2, 1);
    thinning.setMatrix(DoubleGenMat::fromRows({{0.1, -5, 3, 0.2}}), 0, 0, 1, 0);
    EXPECT_EQ(thinning.usedColIndex(), (IntVec{1, 2}));
}

TEST(Solvers, RefuseWrongSizesAndForgetTheLastMatrix) {
    TsolveConstrainedLsqQR solver;
    solver.setMatrix(diagonal({2, 4, 0}), 0, 1, 1, 0);
    DoubleVec shortX{7, 7};
    DoubleVec longX(4, 7.0);
    TtupleVector points(2, 3);
    EXPECT_EQ(solver.solve(DoubleVec{1, 1}, &longX, 0), 0);
    EXPECT_EQ(solver.solve(DoubleVec{1, 1, 1}, &shortX, 0), 0);
    EXPECT_EQ(solver.solve(TtupleVector(3, 3), &points, 0), 0);
    EXPECT_EQ(solver.solve(DoubleVec{NAN, 1, 1}, &longX, 0), 3);
    EXPECT_EQ(shortX, (DoubleVec{7, 7}));

    const TsolveConstrainedLsqQR earlier = solver;
    // The new matrix replaces the old one completely. The vector is longer than its two unknowns,
    // and the spare entries become 0, while the earlier copy still solves with 2 and 4.
    solver.setMatrix(diagonal({1, 1}), 0, 0, 0, 0);
    EXPECT_EQ(solver.solve(DoubleVec{2, 4}, &longX, 0), 1);
    EXPECT_TRUE(isNear(longX, {2, 4, 0, 0}));
    EXPECT_TRUE(isNear(earlier.solve(DoubleVec{2, 4, 0}), {1, 1, 0}));
}

TEST(TensorProductSolver, RecoversAGridWithAndWithoutFixedEntries) {
    const DoubleGenMat mu = irregular(7, 3);
    const DoubleGenMat mv = irregular(6, 4);
    const DoubleGenMat truth = irregular(3, 4);
    const DoubleGenMat samples = transProduct(product(mu, truth), mv);
    TsolveConstrainedLsqQR inU(1e-9);
    TsolveConstrainedLsqQR inV(1e-9);
    TsolveTensorProductLsq solver(inU, inV);

    for (const IntGenMat& fixed : {IntGenMat(3, 4), IntGenMat::fromRows({{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 1}})}) {
        DoubleGenMat x(3, 4);
        // Free entries start at 99, so one that the solver failed to set would show up in the
        // comparison.
        for (int i = 0; i < 12; ++i) x.flat()[i] = fixed.flat()[i] ? truth.flat()[i] : 99;
        EXPECT_EQ(solver.solveFixed(mu, mv, fixed, samples, &x), 1);
        EXPECT_TRUE(isNear(x, truth));
    }
    DoubleGenMat x(3, 4);
    EXPECT_EQ(solver.solveFixed(mu, mv, IntGenMat(4, 3), samples, &x), 0);
}

TEST(Parameterize, AccumulatesTheStepsOfEachKind) {
    const TtupleVector line(2, DoubleVec{0, 0, 1, 0, 3, 0});
    EXPECT_TRUE(isNear(TuniformParameterize().parameterize(line, 2), {0, 2, 4}));
    // The steps 1 and 2 are scaled to fill the range from 1 to 2, which puts the middle point at 1
    // + 1/3.
    EXPECT_TRUE(isNear(TchordParameterize().parameterize(line, 1, 2), {1, 4.0 / 3, 2}));
    EXPECT_TRUE(isNear(TchordParameterize(1.5).parameterize(line, 2, 2), {0, 1.5, 3.5}));
    EXPECT_TRUE(isNear(TcentripetalParameterize().parameterize(line, 1), {0, 1, 1 + std::sqrt(2)}));
    EXPECT_TRUE(isNear(TaffineAngleParameterize(line, 0).parameterize(line, 1), {0, 1, 3}));
    EXPECT_TRUE(TaffineChordParameterize().parameterize(line, 1).empty());

    // The moment matrix of the square is 4·I, so the metric is I/4 and every side measures 1.
    const TtupleVector square(2, DoubleVec{-1, -1, 1, -1, 1, 1, -1, 1});
    EXPECT_TRUE(isNear(TaffineChordParameterize(square, 0).distances(square), {1, 1, 1}));
    // In this metric the steps measure 4 / 4 = 1 and (0.16 + 2.56) / 4 = 0.68.
    const TtupleVector corner(2, DoubleVec{0, 0, 2, 0, 2.4, 1.6});
    const double cosine = (1 + 0.68 * 0.68 - 2.08 * 2.08) / (2 * 0.68);
    ASSERT_LT(cosine, -1);
    // The angle adds 1.5 * (pi / 2) * a * b / (a + b) for neighbouring steps a and b. This is
    // symmetric, so both steps grow by the same amount.
    const double detour = 1.5 * std::numbers::pi / 2 * 0.68 / 1.68;
    EXPECT_TRUE(isNear(TaffineAngleParameterize(square, 0).distances(corner), {1 + detour, 0.68 + detour}));
}
