#pragma once

#include <parlo/matrix.h>

namespace parlo {
class TriangularReduction;
struct PivotedQR;
struct PivotedLU;
}  // namespace parlo

/// Least squares by a rank-revealing QR factorisation. Banded matrices, in any row order, are factorised in time
/// proportional to the square of their band width, and their rank is decided as cheaply unless the tolerance reaches
/// their smallest singular value, which costs a dense factorisation with column pivoting. A factorisation never
/// changes once made, so copies are independent.
class PARLO_EXPORT DoubleLeastSqQR {
public:
    DoubleLeastSqQR() = default;
    explicit DoubleLeastSqQR(const DoubleGenMat& a, double tolerance = 0);

    DoubleLeastSqQR& reference(const DoubleLeastSqQR& other) { return *this = other; }
    void deepenShallowCopy() {}

    /// Factorises the values that `a` holds now; `a` is neither changed nor kept.
    void factor(const DoubleGenMat& a);

    /// The rank counts the diagonal entries of the column-pivoted R whose magnitude exceeds this absolute tolerance.
    /// It may be set before or after `factor`.
    void setTolerance(double tolerance);

    int rank() const { return mRank; }
    int numFreeCols() const;
    /// True when a column is free (always so with fewer rows than columns) or the matrix is empty.
    bool isSingular() const { return mRank == 0 || numFreeCols() != 0; }

    /// An x that minimises |A·x - b|, with the free columns at zero.
    DoubleVec solve(const DoubleVec& b) const;

private:
    std::shared_ptr<const parlo::TriangularReduction> mReduction;
    std::shared_ptr<const parlo::PivotedQR> mPivoted;  ///< Null while the rank is provably full.
    double mTolerance = 0;
    int mRank = 0;
};

/// The singular value decomposition A = U·Σ·Vᵀ.
class PARLO_EXPORT DoubleSVDecomp {
public:
    explicit DoubleSVDecomp(const DoubleGenMat& a, bool wantLeft = false, bool wantRight = false);

    /// True when an entry was not finite or the iteration did not converge; all results are then empty.
    bool fail() const { return mFailed; }
    /// min(rows, columns) values, largest first.
    const DoubleVec& singularValues() const { return mValues; }
    /// U and V, square and orthogonal whatever the rank; empty unless asked for.
    const DoubleGenMat& leftVectors() const { return mLeft; }
    const DoubleGenMat& rightVectors() const { return mRight; }

private:
    DoubleVec mValues;
    DoubleGenMat mLeft;
    DoubleGenMat mRight;
    bool mFailed = false;
};

/// A number that no singular value of `a` lies below; 0 for a wide or singular matrix. For a banded matrix this is far
/// cheaper than the decomposition, and it is at most √columns times too small.
PARLO_EXPORT double singularValueFloor(const DoubleGenMat& a);
/// Whether every singular value of `a` is provably above `bound`; false for a wide matrix, and where rounding leaves it
/// open within a few rounding units of the largest. It costs the work of factoring AᵀA as a sparse matrix, on top of
/// one pass over the entries.
PARLO_EXPORT bool singularValuesExceed(const DoubleGenMat& a, double bound);

/// The pivoted LU factorisation of a square matrix.
class PARLO_EXPORT DoubleGenFact {
public:
    /// With `checkCondition`, a pivot below 1e-14 of the largest counts as zero; without, only zero does.
    explicit DoubleGenFact(const DoubleGenMat& a, int checkCondition = 1);

    /// True for a matrix that is singular, empty, not square or not finite.
    bool fail() const { return !mFactors; }
    /// The X with A·X = B; empty after a failure.
    DoubleGenMat solve(const DoubleGenMat& b) const;
    DoubleGenMat inverse() const;

private:
    std::shared_ptr<const parlo::PivotedLU> mFactors;
};
