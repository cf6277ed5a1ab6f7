#pragma once

#include <parlo/reporter.h>
#include <parlo/tuples.h>
#include <quillory/export.h>

/// The bookkeeping of a prepared linear system, and the driver that maps full right-hand sides and solutions onto the
/// rows and columns that remain in use. A solver is used by one thread at a time.
class QUILLORY_EXPORT TbaseSolver {
public:
    /// What a solve returns.
    enum Status : int {
        kRefused = 0,      ///< No result object, wrong sizes, or fixed values without `keepOriginal`.
        kSolved = 1,       ///< The solution has been written.
        kNotSolvable = 3,  ///< The matrix is rank-deficient, or the solution is not finite.
    };

    /// `reporter` must outlive the solver. `keepOriginal` keeps the matrix as set, which `useFixed` needs.
    TbaseSolver(TbaseReporter& reporter, int keepOriginal);
    explicit TbaseSolver(int keepOriginal = 1);
    TbaseSolver(const TbaseSolver& other);
    TbaseSolver& operator=(const TbaseSolver&) = delete;
    virtual ~TbaseSolver();

    virtual int isSolvable() const = 0;
    /// Solve the prepared system: one entry of `rhs`, which is spoilt, per used row, and one of `x` per used column.
    virtual int solveInPlace(TtupleVector& rhs, TtupleVector* x) const = 0;
    virtual int solveInPlace(DoubleVec& rhs, DoubleVec* x) const = 0;
    /// Reduces the matrix to the used rows and columns.
    virtual void resetMatrix() = 0;
    /// Column `j` of the matrix as set; empty without `keepOriginal`.
    virtual DoubleVec originalColumn(int j) = 0;
    virtual void preSetMatrix(const IntVec& fixedCols, double maxCutoff, int normalise, int clean) = 0;
    /// Lists the rows and columns that are neither zero within `tol` nor fixed; 0 for an empty matrix.
    virtual int findAllZeros(const IntVec& fixedCols, IntVec& rows, IntVec& cols, double tol) const = 0;

    void deepenShallowCopy();
    /// Shares the state of `other`, but keeps this solver's reporter.
    TbaseSolver& reference(TbaseSolver& other);

    /// The region cutoff: entries, rows, columns and pivots below it count as zero. `setMatrix` may change it, and the
    /// change stays for the next matrix.
    double tolerance() const { return mTolerance; }
    double& tolerance() { return mTolerance; }

    int totalRows() const { return mTotalRows; }
    int totalCols() const { return mTotalCols; }
    int usedCols() const { return mUsedColIndex.length(); }
    const IntVec& usedColIndex() const { return mUsedColIndex; }
    int isNormalised() const { return mIsNormalised; }
    /// The factor by which each used row was scaled; empty unless normalised.
    const DoubleVec& rhsMult() const { return mRhsMult; }

    /// Solves for `x`, writing through views. `rhs` needs an entry per row and `x` one per column of the matrix as set.
    /// Entries of unused columns, and any further ones, become zero; with `useFixed` and an `x` of the exact length,
    /// unused columns keep their values and the others make up for them. Returns a `Status`.
    int solve(const DoubleVec& rhs, DoubleVec* x, int useFixed) const;
    int solve(const TtupleVector& rhs, TtupleVector* x, int useFixed) const;
    /// The solution; empty when there is none.
    DoubleVec solve(const DoubleVec& rhs) const;
    TtupleVector solve(const TtupleVector& rhs) const;

protected:
    /// Drops zero and fixed rows and columns. Returns 0, changing nothing, when none would be left.
    int cleanZero(const IntVec& fixedCols, double tol);

    /// A private copy of the points of `rhs` at the used rows.
    TtupleVector atUsedRows(const TtupleVector& rhs) const;
    /// Writes one point per used column into `x`.
    void scatterToUsedCols(const TtupleVector& solution, TtupleVector& x) const;
    /// Scales a right-hand side as the rows were scaled.
    void applyRhsMult(DoubleVec rhs) const;

    TbaseReporter* mReporter;
    int mTotalRows = 0;
    IntVec mUsedRowIndex;
    int mKeepOriginal;
    double mTolerance = 1e-9;
    int mTotalCols = 0;
    IntVec mUsedColIndex;
    int mIsNormalised = 0;
    DoubleVec mRhsMult;
    TbaseReporter mOwnReporter;

private:
    int drive(const TtupleVector& rhs, TtupleVector& x, int useFixed, bool scalar) const;
    void subtractIdleColumns(const TtupleVector& x, TtupleVector& reduced) const;
};
