#include <parlo/factorisations.h>

#include "eigen_bridge.h"
#include "triangular_reduction.h"

#include <Eigen/Eigenvalues>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>

namespace {

/// The singular values of a square matrix; empty when the iteration fails.
///
/// They are the non-negative eigenvalues of the tridiagonal matrix that has a zero diagonal and, beside it, the entries
/// of the bidiagonal form in turn. Nothing is squared, so small values keep their absolute accuracy.
DoubleVec valuesOnly(Eigen::MatrixXd a) {
    const int n = static_cast<int>(a.rows());
    const double size = a.cwiseAbs().maxCoeff();
    if (size == 0) return DoubleVec(n);
    a /= size;

    // Householder reflections from both sides, applied in blocks, leave an upper bidiagonal form.
    const Eigen::internal::UpperBidiagonalization<Eigen::MatrixXd> reduction(a);
    auto bidiagonal = reduction.bidiagonal();
    Eigen::VectorXd beside(2 * n - 1);
    for (int k = 0; k < n; ++k) {
        beside[2 * k] = bidiagonal.diagonal()[k];
        if (k + 1 < n) beside[2 * k + 1] = bidiagonal.template diagonal<1>()[k];
    }
    // A unit diagonal shifts every eigenvalue by one and gives the solver's relative convergence test a scale.
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver;
    solver.computeFromTridiagonal(Eigen::VectorXd::Ones(2 * n), beside, Eigen::EigenvaluesOnly);
    if (solver.info() != Eigen::Success) return {};
    DoubleVec values(n);
    for (int i = 0; i < n; ++i) values[i] = size * (solver.eigenvalues()[2 * n - 1 - i] - solver.eigenvalues()[i]) / 2;
    return values;
}

/// The power of two that brings the largest magnitude in `a` near 1, or 0 when `a` is zero or not finite.
double unitScale(const DoubleGenMat& a) {
    double largest = 0;
    for (int j = 0; j < a.cols(); ++j) {
        const DoubleVec column = a.col(j);
        for (int i = 0; i < column.length(); ++i) largest = std::max(largest, std::abs(column[i]));
    }
    return largest > 0 && std::isfinite(largest) ? std::ldexp(1.0, -std::ilogb(largest)) : 0;
}

}  // namespace

DoubleSVDecomp::DoubleSVDecomp(const DoubleGenMat& a, bool wantLeft, bool wantRight) {
    if (a.empty()) return;
    if (!wantLeft && !wantRight) {
        // The reduction squares entries, which must neither underflow nor overflow; scaling by a power of two is exact.
        const double scale = unitScale(a);
        const bool rescale = scale != 0 && (scale < 1e-100 || scale > 1e100);
        const DoubleGenMat scaled = rescale ? a * scale : a;
        const parlo::TriangularReduction reduction(a.rows() < a.cols() ? scaled.transposedView() : scaled);
        if (reduction.triangle().allFinite()) mValues = valuesOnly(reduction.triangle());
        if (rescale) mValues /= scale;
        mFailed = mValues.empty();
        return;
    }

    const Eigen::MatrixXd entries = parlo::toEigen(a);
    mFailed = !entries.allFinite();
    if (mFailed) return;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(entries, Eigen::ComputeFullU | Eigen::ComputeFullV);
    mValues = parlo::fromEigen(svd.singularValues()).flat();
    if (wantLeft) mLeft = parlo::fromEigen(svd.matrixU());
    if (wantRight) mRight = parlo::fromEigen(svd.matrixV());
}
