#pragma once

#include <quillory/TsolveConstrainedLsq.h>

/// Least squares subject to equality rows, by Householder reflections. An underdetermined system gets its solution of
/// least norm. Reflections that would change a vector by less than a tenth of the tolerance are skipped.
class QUILLORY_EXPORT Thouseholder : public TsolveConstrainedLsq {
public:
    /// A positive `zeroOutLimit` makes cleaning keep only that many entries in each row.
    Thouseholder(TbaseReporter& reporter, double tolerance, int zeroOutLimit, int keepOriginal);
    explicit Thouseholder(double tolerance = 0.0005, int zeroOutLimit = 0, int keepOriginal = 0);
    Thouseholder(const Thouseholder& other);
    ~Thouseholder() override;

    Thouseholder& reference(Thouseholder& other);
    void deepenShallowCopy();

    int solveInPlace(TtupleVector& rhs, TtupleVector* x) const override;
    int solveInPlace(DoubleVec& rhs, DoubleVec* x) const override;

    /// For a rank-deficient system: minimises |A·x - b|² + 0.04·|x|², equalities being ordinary rows, and damps again
    /// up to `depth` times in all. Empty when that fails too.
    TtupleVector altSolve(const TtupleVector& rhs, int depth);

protected:
    int factor() override;
    /// Factorises `mFactors` in place; 0 when a pivot is lost.
    int inPlace();

private:
    struct Shape;

    Shape shape() const;
    /// Each returns the largest squared norm it started from.
    double reduceConstraintRows(const Shape& shape);
    double reduceLeastSquaresBlock(const Shape& shape);
    void solveOne(const DoubleVec& rhs, DoubleVec x, double negligible) const;

    DoubleVec mPivotScale;
    DoubleVec mPivotValue;
    DoubleVec mNorms;
    IntVec mRowOrder;
    IntVec mColumnOrder;
    DoubleGenMat mFactors;  ///< The reflection vectors, and the triangular factors without their diagonal.
    double mThreshold = 1e-13;
};
