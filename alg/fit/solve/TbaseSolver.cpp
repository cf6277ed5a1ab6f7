/*
 * Carries a solve from the full system to the reduced one and back. The lists of used rows and
 * columns say which part of the full system the derived solver works on. Every public solve passes
 * through drive, which picks the used rows of the right-hand side, calls solveInPlace of the
 * derived class and spreads the result over the full unknowns. The lists can be narrowed by
 * cleanZero, which then has the matrix reset.
 */
#include <quillory/TbaseSolver.h>

#include "index_sets.h"

TbaseSolver::TbaseSolver(TbaseReporter& reporter, int keepOriginal)
    : mReporter(&reporter), mKeepOriginal(keepOriginal) {}

TbaseSolver::TbaseSolver(int keepOriginal) : mReporter(&mOwnReporter), mKeepOriginal(keepOriginal) {}

// A copy of a solver that reports to its own reporter must point at the reporter inside the copy;
// the other one may be destroyed earlier. An outside reporter stays shared.
TbaseSolver::TbaseSolver(const TbaseSolver& other)
    : mReporter(other.mReporter == &other.mOwnReporter ? &mOwnReporter : other.mReporter),
      mTotalRows(other.mTotalRows),
      mUsedRowIndex(other.mUsedRowIndex),
      mKeepOriginal(other.mKeepOriginal),
      mTolerance(other.mTolerance),
      mTotalCols(other.mTotalCols),
      mUsedColIndex(other.mUsedColIndex),
      mIsNormalised(other.mIsNormalised),
      mRhsMult(other.mRhsMult) {
    deepenShallowCopy();
}

TbaseSolver::~TbaseSolver() = default;

void TbaseSolver::deepenShallowCopy() {
    mUsedRowIndex.deepenShallowCopy();
    mUsedColIndex.deepenShallowCopy();
    mRhsMult.deepenShallowCopy();
}

// Afterwards the lists and multipliers share storage with the other solver. The reporter in use is
// not switched.
TbaseSolver& TbaseSolver::reference(TbaseSolver& other) {
    mTotalRows = other.mTotalRows;
    mUsedRowIndex.reference(other.mUsedRowIndex);
    mKeepOriginal = other.mKeepOriginal;
    mTolerance = other.mTolerance;
    mTotalCols = other.mTotalCols;
    mUsedColIndex.reference(other.mUsedColIndex);
    mIsNormalised = other.mIsNormalised;
    mRhsMult.reference(other.mRhsMult);
    mOwnReporter = other.mOwnReporter;
    return *this;
}

int TbaseSolver::solve(const DoubleVec& rhs, DoubleVec* x, int useFixed) const {
    if (!x) return kRefused;
    // Wraps the caller's storage as tuples of size one, so the solution lands directly in *x.
    TtupleVector points(1, *x);
    return drive(TtupleVector(1, rhs), points, useFixed, true);
}

int TbaseSolver::solve(const TtupleVector& rhs, TtupleVector* x, int useFixed) const {
    return x ? drive(rhs, *x, useFixed, false) : kRefused;
}

// An empty vector stands for any failure.
DoubleVec TbaseSolver::solve(const DoubleVec& rhs) const {
    DoubleVec x(mTotalCols);
    return solve(rhs, &x, 0) == kSolved ? x : DoubleVec();
}

TtupleVector TbaseSolver::solve(const TtupleVector& rhs) const {
    TtupleVector x(rhs.tupleSize(), mTotalCols);
    return solve(rhs, &x, 0) == kSolved ? x : TtupleVector();
}

int TbaseSolver::drive(const TtupleVector& rhs, TtupleVector& x, int useFixed, bool scalar) const {
    if (rhs.count() < mTotalRows || x.count() < mTotalCols || rhs.tupleSize() != x.tupleSize()) return kRefused;
    // Unknowns outside the used columns keep the values in x only on request, and only if x has
    // exactly one entry per column.
    const bool holdsIdleColumns = useFixed && x.count() == mTotalCols && usedCols() != mTotalCols;
    // Holding values needs the full columns, which are there only if the matrix was kept.
    if (holdsIdleColumns && !mKeepOriginal) return kRefused;

    TtupleVector reduced = atUsedRows(rhs);
    // Held values move to the right-hand side: in 2a + 3b = 12 with b held at 2, the solver sees
    // 2a = 6. Otherwise every unknown starts at 0, and x is cleared even if the solve then fails.
    if (holdsIdleColumns)
        subtractIdleColumns(x, reduced);
    else
        x.flat().fill(0);

    TtupleVector solution(x.tupleSize(), usedCols());
    DoubleVec reducedScalars = reduced.flat();
    DoubleVec solutionScalars = solution.flat();
    const int status = scalar ? solveInPlace(reducedScalars, &solutionScalars) : solveInPlace(reduced, &solution);
    if (status != kSolved) return status;
    // A NaN or an infinite entry makes the sum non-finite, so one test covers the whole solution.
    if (!std::isfinite(solution.flat().sum())) return kNotSolvable;
    scatterToUsedCols(solution, x);
    return kSolved;
}

void TbaseSolver::subtractIdleColumns(const TtupleVector& x, TtupleVector& reduced) const {
    const IntVec idle = fit::marksAt(mUsedColIndex, mTotalCols).valueIndex(0);
    for (int i = 0; i < idle.length(); ++i) {
        // The accessor only reads, although the exported interface does not declare it const.
        const DoubleVec column = const_cast<TbaseSolver*>(this)->originalColumn(idle[i]).pick(mUsedRowIndex);
        for (int k = 0; k < x.tupleSize(); ++k) reduced.component(k).addScaled(-x.realPoint(idle[i])[k], column);
    }
}

TtupleVector TbaseSolver::atUsedRows(const TtupleVector& rhs) const {
    TtupleVector reduced(rhs.tupleSize(), mUsedRowIndex.length());
    for (int k = 0; k < rhs.tupleSize(); ++k) reduced.component(k) = rhs.component(k).pick(mUsedRowIndex);
    return reduced;
}

// Solution column j goes to the unknown in place j of the used list: with 0 and 2 in use, column 1
// lands in unknown 2. Unknown 1 is not touched, which preserves held values.
void TbaseSolver::scatterToUsedCols(const TtupleVector& solution, TtupleVector& x) const {
    const DoubleGenMat source = solution.columns();
    DoubleGenMat target = x.columns();
    for (int j = 0; j < usedCols(); ++j)
        for (int k = 0; k < source.rows(); ++k) target(k, mUsedColIndex[j]) = source(k, j);
}

// The argument shares its storage with the caller's vector, so the scaling shows there. Nothing
// happens when the lengths differ.
void TbaseSolver::applyRhsMult(DoubleVec rhs) const {
    if (rhs.length() == mRhsMult.length()) rhs *= mRhsMult;
}

// The solver stays as it was unless both lists come back filled. They must be in place before
// resetMatrix runs.
int TbaseSolver::cleanZero(const IntVec& fixedCols, double tol) {
    IntVec rows;
    IntVec cols;
    if (!findAllZeros(fixedCols, rows, cols, tol) || rows.empty() || cols.empty()) return 0;
    mUsedRowIndex.reference(rows);
    mUsedColIndex.reference(cols);
    resetMatrix();
    return 1;
}
