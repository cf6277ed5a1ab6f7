#pragma once

#include <parlo/factorisations.h>
#include <quillory/TsolveSystems.h>

/// The layer through which every least-squares solver receives its matrix: construct, `setMatrix`, then `solve` any
/// number of right-hand sides.
class QUILLORY_EXPORT TsolveConstrainedLsq : public TsolveSystems {
public:
    TsolveConstrainedLsq(TbaseReporter& reporter, int keepOriginal);
    explicit TsolveConstrainedLsq(int keepOriginal = 0);
    TsolveConstrainedLsq(const TsolveConstrainedLsq& other);
    ~TsolveConstrainedLsq() override;

    TsolveConstrainedLsq& reference(TsolveConstrainedLsq& other);
    void deepenShallowCopy();

    /// Copies, prepares and factorises `a`, whose last `constraints` rows are equalities; returns 1 when it is
    /// solvable. `fixedCols` are left out, but only with `clean`. `trySvd` raises the tolerance to the first marked gap
    /// among the singular values below 1. Cleaning zeroes small entries, and so changes the problem slightly.
    int setMatrix(const DoubleGenMat& a, const IntVec& fixedCols, int constraints, int normalise, int clean,
                  int trySvd);
    int setMatrix(const DoubleGenMat& a, int constraints, int normalise, int clean, int trySvd);

    int isSolvable() const override { return !mDependent; }
    int isDependent() const { return mDependent; }

    /// The prepared matrix with 0.2 times the identity below it.
    virtual DoubleGenMat altMatrix() const;

protected:
    /// Factorises the prepared matrix; on success clears `mDependent` and returns 1.
    virtual int factor() = 0;

    int realSetMatrix(const DoubleGenMat& a, const IntVec& fixedCols, int constraints, int normalise, int clean,
                      int trySvd);
    /// The region cutoff that the singular values of `a` suggest; 0 when they show no gap. A matrix whose sparse
    /// normal matrix proves every singular value above 1/20 can have none, and costs no decomposition.
    static double trySVD(const DoubleGenMat& a);

    int mDependent = 1;
    int mConstraintRows = 0;
};

/// Least squares by QR. It treats equality rows like any other, and cannot solve an underdetermined system.
class QUILLORY_EXPORT TsolveConstrainedLsqQR : public TsolveConstrainedLsq {
public:
    TsolveConstrainedLsqQR(TbaseReporter& reporter, double tolerance, int keepOriginal);
    explicit TsolveConstrainedLsqQR(double tolerance = 0.0005, int keepOriginal = 0);
    TsolveConstrainedLsqQR(const TsolveConstrainedLsqQR& other);
    ~TsolveConstrainedLsqQR() override;

    TsolveConstrainedLsqQR& reference(TsolveConstrainedLsqQR& other);
    void deepenShallowCopy();

    int solveInPlace(TtupleVector& rhs, TtupleVector* x) const override;
    int solveInPlace(DoubleVec& rhs, DoubleVec* x) const override;

    const DoubleLeastSqQR& rwSolve() const { return mQr; }

protected:
    int factor() override;

private:
    DoubleLeastSqQR mQr;
};
