/*
 * Gathers weighted equations into a symmetric matrix and three interleaved right sides, one per
 * coordinate, then factors once and solves for all three. Solving overwrites the right sides with
 * the values.
 */
#include "NormalEquations.h"

#include <algorithm>

namespace skVek::refit {

void NormalEquations::add(const Combination& terms, const skLinear::Vector& target) {
    mUnknowns.clear();
    mCoefficients.clear();
    for (const Term& term : terms) {
        for (int axis = 0; axis < 3; ++axis) mRightSides[3 * term.index + axis] += term.coefficient * target[axis];
        mUnknowns.push_back(term.index);
        mCoefficients.push_back(term.coefficient);
    }
    mMatrix.addOuterProduct(mUnknowns, mCoefficients);
}

void NormalEquations::damp(double weight) {
    // The equation weight * x = 0 adds only its squared coefficient to the diagonal, so a weight
    // of 0.1 adds 0.01.
    for (int i = 0; i < mMatrix.size(); ++i) mMatrix.add(i, i, weight * weight);
}

std::optional<Solution> NormalEquations::solve() && {
    // The pivot of a dependent unknown is the rounding noise of all those before it, well above that of one sum.
    constexpr double kLeastPivotRatio = 1e-12;
    if (!mMatrix.factor()) return std::nullopt;
    mMatrix.solve(mRightSides, 3);

    Solution solution;
    for (int i = 0; i < mMatrix.size(); ++i) {
        const skLinear::Vector& value = solution.values.emplace_back(&mRightSides[3 * i]);
        const double ratio = mMatrix.pivot(i) / mMatrix.diagonal(i);
        // Written as a negated comparison so that a NaN ratio is rejected too. For rows (2, 1) and
        // (1, 2) the second ratio is 1.5 / 2 = 0.75.
        if (!(ratio > kLeastPivotRatio) || !std::isfinite(value.length2())) return std::nullopt;
        solution.pivotRatio = std::min(solution.pivotRatio, ratio);
    }
    return solution;
}

}  // namespace skVek::refit
