/*
 * Holds the matrix of a linear system and makes it ready for a solver. preSetMatrix keeps a fixed
 * order: settle the cutoff, thin out the rows, drop zero rows and columns, clamp small entries,
 * then scale the rows. mUsedRowIndex and mUsedColIndex record what is left of the given matrix,
 * and mRhsMult the scaling that a right-hand side needs as well.
 */
#include <quillory/TsolveSystems.h>

#include "index_sets.h"

#include <algorithm>

TsolveSystems::TsolveSystems(TbaseReporter& reporter, int keepOriginal) : TbaseSolver(reporter, keepOriginal) {}

TsolveSystems::TsolveSystems(int keepOriginal) : TbaseSolver(keepOriginal) {}

TsolveSystems::TsolveSystems(const TsolveSystems&) = default;

TsolveSystems::~TsolveSystems() = default;

TsolveSystems& TsolveSystems::reference(TsolveSystems& other) {
    TbaseSolver::reference(other);
    mOriginalMatrix.reference(other.mOriginalMatrix);
    mMatrix.reference(other.mMatrix);
    mZeroOutLimit = other.mZeroOutLimit;
    return *this;
}

void TsolveSystems::deepenShallowCopy() { TbaseSolver::deepenShallowCopy(); }

// Lists the rows and columns that have an entry above tol in magnitude. A column in skipCols stays
// out of cols, but its entries still keep their rows: for the rows (1, 0) and (0, 2) with column 1
// skipped, rows is {0, 1} and cols is {0}. An empty matrix gives 0 and leaves both lists alone.
int TsolveSystems::findZero(const DoubleGenMat& a, const IntVec& skipCols, IntVec& rows, IntVec& cols, double tol) {
    if (a.empty()) return 0;
    const IntVec skipped = fit::marksAt(skipCols, a.cols());
    IntVec rowStays(a.rows());
    IntVec colStays(a.cols());
    for (int j = 0; j < a.cols(); ++j) {
        const DoubleVec column = a.col(j);
        for (int i = 0; i < column.length(); ++i) {
            if (std::abs(column[i]) <= tol) continue;
            rowStays[i] = 1;
            colStays[j] = !skipped[j];
        }
    }
    rows.reference(rowStays.valueIndex(1));
    cols.reference(colStays.valueIndex(1));
    return 1;
}

int TsolveSystems::findAllZeros(const IntVec& fixedCols, IntVec& rows, IntVec& cols, double tol) const {
    return findZero(mMatrix, fixedCols, rows, cols, tol);
}

DoubleVec TsolveSystems::originalColumn(int j) { return mKeepOriginal ? mOriginalMatrix.col(j) : DoubleVec(); }

void TsolveSystems::resetMatrix() {
    // The index lists start out complete, so equal sizes mean that nothing was dropped.
    if (mMatrix.cols() == usedCols() && mMatrix.rows() == mUsedRowIndex.length()) return;
    // Fills a new matrix instead of shrinking the old one, whose storage the kept original may
    // share.
    const DoubleGenMat reduced(mUsedRowIndex.length(), usedCols());
    for (int j = 0; j < usedCols(); ++j) reduced.col(j) = mMatrix.col(mUsedColIndex[j]).pick(mUsedRowIndex);
    mMatrix.reference(reduced);
}

void TsolveSystems::preSetMatrix(const IntVec& fixedCols, double maxCutoff, int normalise, int clean) {
    if (mKeepOriginal) mOriginalMatrix.reference(mMatrix);
    mTotalRows = mMatrix.rows();
    mTotalCols = mMatrix.cols();
    mUsedRowIndex.reference(IntVec::sequence(mTotalRows));
    mUsedColIndex.reference(IntVec::sequence(mTotalCols));
    mIsNormalised = 0;
    mRhsMult.resize(0);
    if (mReporter->verbose()) TbaseReporter::sPromptStatus(" Region cutoff value set to %f", mTolerance);

    if (clean && !mMatrix.empty()) {
        if (settleCutoff(maxCutoff)) {
            zeroOutCount();
            if (!cleanZero(fixedCols, mTolerance)) {
                // When cleaning fails, both lists are emptied, so resetMatrix leaves a matrix
                // without rows or columns.
                mUsedRowIndex.resize(0);
                mUsedColIndex.resize(0);
                resetMatrix();
            }
        }
        mMatrix.clampZero(mTolerance);
    }
    // Up to here the kept original can share storage with mMatrix. It needs its own before
    // tryNormalise scales the rows in place.
    mOriginalMatrix.deepenShallowCopy();
    if (normalise) tryNormalise();
}

/// Whether the tolerance, lowered if need be, is small enough to tell zero rows and columns from the others.
bool TsolveSystems::settleCutoff(double maxCutoff) {
    // A largest value of 5 allows 0.99, so a tolerance of 2 drops to a maxCutoff of 0.001. A
    // largest value of 0.0005 allows 0.000495, which is below that maxCutoff, so the tolerance
    // stays and the result is false.
    const double allowed = 0.99 * std::min(1.0, mMatrix.maxValue());
    if (mTolerance <= allowed) return true;
    const bool lowered = maxCutoff > 0 && allowed > maxCutoff;
    if (lowered) mTolerance = maxCutoff;
    if (mReporter->verbose())
        TbaseReporter::sPromptStatus(" Region cutoff value too large (maximal allowed value %5.3f). Reset to %5.3f.",
                                     allowed, mTolerance);
    return lowered;
}

// Scales rows to length 1: (3, 4) has the square sum 25 and the factor 0.2, and becomes (0.6,
// 0.8). A row of zeros gets the factor 0, which avoids a division by zero.
void TsolveSystems::tryNormalise() {
    DoubleVec factors(mMatrix.rows());
    for (int j = 0; j < mMatrix.cols(); ++j)
        for (int i = 0; i < mMatrix.rows(); ++i) factors[i] += mMatrix(i, j) * mMatrix(i, j);
    for (int i = 0; i < factors.length(); ++i) factors[i] = factors[i] > 0 ? 1 / std::sqrt(factors[i]) : 0;
    for (int j = 0; j < mMatrix.cols(); ++j) mMatrix.col(j) *= factors;
    mRhsMult.reference(factors);
    mIsNormalised = 1;
}

// Keeps the mZeroOutLimit largest magnitudes of each row and zeroes the rest. With a limit of 2,
// the row (1, -5, 3) starts with columns 0 and 1 kept; 3 beats the weakest, 1, so column 2 takes
// its place and the row becomes (0, -5, 3). On a tie the earlier column stays.
void TsolveSystems::zeroOutCount() {
    if (mZeroOutLimit < 1 || mMatrix.cols() <= mZeroOutLimit) return;
    for (int i = 0; i < mMatrix.rows(); ++i) {
        DoubleVec row = mMatrix.row(i);
        IntVec kept = IntVec::sequence(mZeroOutLimit);
        DoubleVec magnitudes(mZeroOutLimit);
        for (int j = 0; j < mZeroOutLimit; ++j) magnitudes[j] = std::abs(row[j]);
        for (int j = mZeroOutLimit; j < row.length(); ++j) {
            const int weakest = magnitudes.minIndex();
            int dropped = j;
            if (std::abs(row[j]) > magnitudes[weakest]) {
                magnitudes[weakest] = std::abs(row[j]);
                std::swap(dropped, kept[weakest]);
            }
            row[dropped] = 0;
        }
    }
}
