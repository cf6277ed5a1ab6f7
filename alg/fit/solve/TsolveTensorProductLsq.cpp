/*
 * Fits a grid of unknowns X so that mu * X * transposed mv comes close to the samples b, by many
 * small solves instead of one large one. solve goes along v first, row by row, and then along u,
 * column by column, using what setMatrix factored. solveFixed does its own factoring and holds the
 * entries marked 1 in fixed at the values that x brings in.
 */
#include <quillory/TsolveTensorProductLsq.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kSolved = TbaseSolver::kSolved;
constexpr int kRefused = TbaseSolver::kRefused;

/// Solves each column of `b` into the same column of `x`.
int solveColumns(const TbaseSolver& solver, const DoubleGenMat& b, const DoubleGenMat& x) {
    // Remains the answer when b has no columns.
    int status = kRefused;
    for (int j = 0; j < b.cols(); ++j) {
        // A view into x, so the solution lands there directly.
        DoubleVec column = x.col(j);
        status = solver.solve(b.col(j), &column, 0);
        if (status != kSolved) break;
    }
    return status;
}

/// One coordinate of a problem with fixed entries.
struct Coordinate {
    DoubleGenMat samples;
    // Shares storage with the caller's x: the fixed values are read from it, and the results reach
    // the caller through it.
    DoubleGenMat unknowns;
    // Has a row for each row of samples and a column for each unknown along v; the solves along u
    // take their right-hand sides from its columns.
    DoubleGenMat solvedInV;
};

/// Zeroes the free unknowns, takes what the fixed ones contribute from the samples, and solves the rest along v.
int solveRemainderInV(const TbaseSolver& inV, const DoubleGenMat& mu, const DoubleGenMat& mv, const IntGenMat& fixed,
                      Coordinate& coordinate) {
    for (int j = 0; j < fixed.cols(); ++j)
        for (int i = 0; i < fixed.rows(); ++i)
            if (fixed(i, j) != 1) coordinate.unknowns(i, j) = 0;
    // With the free unknowns at zero, the product holds just the share of the fixed ones. Once
    // that is gone from the samples, the solves can leave the fixed entries out.
    const DoubleGenMat remainder = coordinate.samples - transProduct(product(mu, coordinate.unknowns), mv);
    coordinate.solvedInV.resize(remainder.rows(), fixed.cols());
    return solveColumns(inV, remainder.transposedView(), coordinate.solvedInV.transposedView());
}

int solveWithFixed(TsolveConstrainedLsq& inU, TsolveConstrainedLsq& inV, const DoubleGenMat& mu, const DoubleGenMat& mv,
                   const IntGenMat& fixed, std::vector<Coordinate>& coordinates, const std::vector<int>& columnOrder) {
    if (mu.cols() != fixed.rows() || mv.cols() != fixed.cols()) return kRefused;
    inV.setMatrix(mv, 0, 0, 0, 0);
    for (Coordinate& coordinate : coordinates) {
        if (coordinate.samples.rows() != mu.rows() || coordinate.samples.cols() != mv.rows()) return kRefused;
        if (const int status = solveRemainderInV(inV, mu, mv, fixed, coordinate); status != kSolved) return status;
    }

    // No row has the index -1, so the first column with a free entry always leads to a
    // factorisation.
    IntVec factoredWithout{-1};
    for (const int j : columnOrder) {
        const IntVec fixedRows = fixed.col(j).valueIndex(1);
        if (fixedRows.length() == fixed.rows()) continue;
        // Factors again when the fixed rows differ from those of the last column solved: the sets
        // {}, {} and {0} take two factorisations. The clean flag has to be on when there are fixed
        // rows, because preSetMatrix uses its fixedCols only while cleaning.
        if (fixedRows != factoredWithout) inU.setMatrix(mu, fixedRows, 0, 0, !fixedRows.empty(), 0);
        factoredWithout.reference(fixedRows);
        for (Coordinate& coordinate : coordinates) {
            DoubleVec column(fixed.rows());
            if (const int status = inU.solve(coordinate.solvedInV.col(j), &column, 0); status != kSolved) return status;
            for (int i = 0; i < fixed.rows(); ++i)
                if (fixed(i, j) != 1) coordinate.unknowns(i, j) = column[i];
        }
    }
    return kSolved;
}

std::vector<int> columnsOf(const IntGenMat& matrix) {
    std::vector<int> columns(matrix.cols());
    std::iota(columns.begin(), columns.end(), 0);
    return columns;
}

}  // namespace

int TsolveTensorProductLsq::setMatrix(const DoubleGenMat& mu, const DoubleGenMat& mv, int constraintsU,
                                      int constraintsV, int normaliseU, int normaliseV, int cleanU, int cleanV,
                                      int trySvdU, int trySvdV) {
    // Both calls are made before the results are combined, so the v matrix is set even if the u
    // matrix is not solvable.
    const int solvableInU = mSolverInU.setMatrix(mu, constraintsU, normaliseU, cleanU, trySvdU);
    const int solvableInV = mSolverInV.setMatrix(mv, constraintsV, normaliseV, cleanV, trySvdV);
    return solvableInU && solvableInV;
}

int TsolveTensorProductLsq::solve(const DoubleGenMat& b, DoubleGenMat* x) const {
    if (!x) return kRefused;
    // For b of 10 x 8 and x of 4 x 3 this is 10 x 3: ten solves along v fill its rows, then three
    // along u fill the columns of x.
    const DoubleGenMat solvedInV(b.rows(), x->cols());
    const int status = solveColumns(mSolverInV, b.transposedView(), solvedInV.transposedView());
    return status == kSolved ? solveColumns(mSolverInU, solvedInV, *x) : status;
}

int TsolveTensorProductLsq::solve(const TtupleMatrix& b, TtupleMatrix* x) const {
    // x may have more components than b; the extra ones are left alone.
    if (!x || x->tupleSize() < b.tupleSize()) return kRefused;
    DoubleGenMat solution(x->rows(), x->cols());
    for (int k = 0; k < b.tupleSize(); ++k) {
        if (const int status = solve(b.component(k), &solution); status != kSolved) return status;
        x->setComponent(k, solution);
    }
    return kSolved;
}

// Replaces the matrices in both solvers, and mSolverInU may end up without the fixed unknowns.
// Call setMatrix again before the next plain solve.
int TsolveTensorProductLsq::solveFixed(const DoubleGenMat& mu, const DoubleGenMat& mv, const IntGenMat& fixed,
                                       const DoubleGenMat& b, DoubleGenMat* x) {
    if (!x || !x->hasShapeOf(fixed)) return kRefused;
    if (fixed.countValue(1) == 0) {
        setMatrix(mu, mv, 0, 0, 0, 0, 0, 0, 0, 0);
        return solve(b, x);
    }
    std::vector<Coordinate> coordinates{{b, *x, {}}};
    return solveWithFixed(mSolverInU, mSolverInV, mu, mv, fixed, coordinates, columnsOf(fixed));
}

int TsolveTensorProductLsq::solveFixed(const DoubleGenMat& mu, const DoubleGenMat& mv, const IntGenMat& fixed,
                                       const TtupleMatrix& b, TtupleMatrix* x) {
    if (!x || x->rows() != fixed.rows() || x->cols() != fixed.cols() || x->tupleSize() < b.tupleSize()) return kRefused;
    if (fixed.countValue(1) == 0) {
        setMatrix(mu, mv, 0, 0, 0, 0, 0, 0, 0, 0);
        return solve(b, x);
    }
    std::vector<Coordinate> coordinates;
    for (int k = 0; k < b.tupleSize(); ++k) coordinates.push_back({b.component(k), x->component(k), {}});
    // The columns without fixed entries go first and share one factorisation.
    std::vector<int> order = columnsOf(fixed);
    // A stable partition keeps the other columns in order, so neighbours with the same fixed rows
    // still share a factorisation.
    std::stable_partition(order.begin(), order.end(), [&](int j) { return fixed.col(j).countValue(1) == 0; });
    return solveWithFixed(mSolverInU, mSolverInV, mu, mv, fixed, coordinates, order);
}
