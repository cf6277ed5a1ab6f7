#pragma once

#include <quillory/TsolveConstrainedLsq.h>

/// Solves Mu·X·Mvᵀ ≈ B for a grid X, one direction after the other. It borrows two solvers and sets their matrices.
/// The caller sizes X. Results are those of `TbaseSolver::Status`; after a failure X may be partly written.
class QUILLORY_EXPORT TsolveTensorProductLsq {
public:
    TsolveTensorProductLsq(TsolveConstrainedLsq& inU, TsolveConstrainedLsq& inV) : mSolverInU(inU), mSolverInV(inV) {}

    const TsolveConstrainedLsq& solverInU() const { return mSolverInU; }
    const TsolveConstrainedLsq& solverInV() const { return mSolverInV; }

    /// Returns 1 when both directions are solvable.
    int setMatrix(const DoubleGenMat& mu, const DoubleGenMat& mv, int constraintsU, int constraintsV, int normaliseU,
                  int normaliseV, int cleanU, int cleanV, int trySvdU, int trySvdV);

    int solve(const DoubleGenMat& b, DoubleGenMat* x) const;
    int solve(const TtupleMatrix& b, TtupleMatrix* x) const;

    /// Sets the matrices and solves, keeping the entries of `x` at which `fixed` is 1.
    int solveFixed(const DoubleGenMat& mu, const DoubleGenMat& mv, const IntGenMat& fixed, const DoubleGenMat& b,
                   DoubleGenMat* x);
    int solveFixed(const DoubleGenMat& mu, const DoubleGenMat& mv, const IntGenMat& fixed, const TtupleMatrix& b,
                   TtupleMatrix* x);

private:
    TsolveConstrainedLsq& mSolverInU;
    TsolveConstrainedLsq& mSolverInV;
};
