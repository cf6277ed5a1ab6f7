/*
 * Solves the prepared least-squares problem with a QR factorisation. factor() has to run first, by
 * way of setMatrix, because both solveInPlace forms rely on the mQr and mDependent it leaves
 * behind.
 */
#include <quillory/TsolveConstrainedLsq.h>

TsolveConstrainedLsqQR::TsolveConstrainedLsqQR(TbaseReporter& reporter, double tolerance, int keepOriginal)
    : TsolveConstrainedLsq(reporter, keepOriginal) {
    // Set in the body, since a constructor cannot initialise an inherited member in its
    // initialiser list.
    mTolerance = tolerance;
}

TsolveConstrainedLsqQR::TsolveConstrainedLsqQR(double tolerance, int keepOriginal)
    : TsolveConstrainedLsq(keepOriginal) {
    mTolerance = tolerance;
}

TsolveConstrainedLsqQR::TsolveConstrainedLsqQR(const TsolveConstrainedLsqQR&) = default;

TsolveConstrainedLsqQR::~TsolveConstrainedLsqQR() = default;

TsolveConstrainedLsqQR& TsolveConstrainedLsqQR::reference(TsolveConstrainedLsqQR& other) {
    TsolveConstrainedLsq::reference(other);
    mQr.reference(other.mQr);
    return *this;
}

void TsolveConstrainedLsqQR::deepenShallowCopy() {
    TsolveConstrainedLsq::deepenShallowCopy();
    mQr.deepenShallowCopy();
}

int TsolveConstrainedLsqQR::factor() {
    mQr = DoubleLeastSqQR(mMatrix, mTolerance);
    mDependent = mQr.isSingular();
    return !mDependent;
}

int TsolveConstrainedLsqQR::solveInPlace(DoubleVec& rhs, DoubleVec* x) const {
    if (!x) return kRefused;
    if (mDependent) return kNotSolvable;
    // Cleaning may have dropped rows, so rhs has to match the matrix that is left, not the one
    // given to setMatrix.
    if (rhs.length() != mMatrix.rows()) return kRefused;
    applyRhsMult(rhs);
    *x = mQr.solve(rhs);
    return kSolved;
}

int TsolveConstrainedLsqQR::solveInPlace(TtupleVector& rhs, TtupleVector* x) const {
    if (!x) return kRefused;
    if (mDependent) return kNotSolvable;
    if (x->tupleSize() != rhs.tupleSize() || x->count() != mMatrix.cols()) return kRefused;
    for (int k = 0; k < rhs.tupleSize(); ++k) {
        // Copied because the solve for a single vector may scale its right-hand side in place.
        // Solutions go straight into x, so the components before a failing one are already filled.
        DoubleVec values = rhs.component(k).copy();
        DoubleVec solution = x->component(k);
        if (solveInPlace(values, &solution) != kSolved) return kNotSolvable;
    }
    return kSolved;
}
