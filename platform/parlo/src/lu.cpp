/*
 * Solves square systems and forms inverses through Eigen's LU factorisation with full pivoting.
 * Factors are kept only for a non-empty, square, finite matrix that counts as invertible.
 */
#include <parlo/factorisations.h>

#include "eigen_bridge.h"

#include <Eigen/LU>

struct parlo::PivotedLU {
    Eigen::FullPivLU<Eigen::MatrixXd> lu;
};

DoubleGenFact::DoubleGenFact(const DoubleGenMat& a, int checkCondition) {
    const Eigen::MatrixXd entries = parlo::toEigen(a);
    if (a.empty() || a.rows() != a.cols() || !entries.allFinite()) return;
    auto factors = std::make_shared<parlo::PivotedLU>();
    // The threshold is relative to the largest pivot: with 1e-14 and a largest pivot of 100, a
    // pivot of 1e-12 counts as zero. With 0, only an exact zero does.
    factors->lu.setThreshold(checkCondition ? 1e-14 : 0.0).compute(entries);
    if (factors->lu.isInvertible()) mFactors = std::move(factors);
}

DoubleGenMat DoubleGenFact::solve(const DoubleGenMat& b) const {
    if (fail()) return {};
    parlo::requireSize(b.rows() == mFactors->lu.rows());
    return b.empty() ? b : parlo::fromEigen(mFactors->lu.solve(parlo::toEigen(b)));
}

DoubleGenMat DoubleGenFact::inverse() const {
    return fail() ? DoubleGenMat() : solve(DoubleGenMat::identity(static_cast<int>(mFactors->lu.rows())));
}
