#pragma once

#include <parlo/sparse_symmetric.h>
#include <plinth/Point.h>

#include <optional>
#include <vector>

namespace skVek::refit {

/// One summand of a linear combination of points.
struct Term {
    int index;
    double coefficient;
};

/// May name an index more than once.
using Combination = std::vector<Term>;

inline skLinear::Vector combined(const Combination& terms, std::span<const skLinear::Point> points) {
    skLinear::Vector sum;
    for (const Term& term : terms) sum += skLinear::Vector(points[term.index]) * term.coefficient;
    return sum;
}

struct Solution {
    std::vector<skLinear::Vector> values;
    /// The least share of a diagonal entry that elimination left. It is 1 for unknowns that do not interact.
    double pivotRatio = 1;
};

/// A sparse least-squares problem in vectors of space, gathered one equation at a time.
class NormalEquations {
public:
    explicit NormalEquations(int unknowns) : mMatrix(unknowns), mRightSides(3 * static_cast<std::size_t>(unknowns)) {}

    /// Asks that the combination of the unknowns be `target`.
    void add(const Combination& terms, const skLinear::Vector& target);
    /// Adds to the normal equations themselves, for equations that are gathered in a form of their own: to the one
    /// entry of the matrix that stands for (i, j) and (j, i), and to the right side of unknown i.
    void addToMatrix(int i, int j, double value) { mMatrix.add(i, j, value); }
    void addToRightSide(int i, const skLinear::Vector& value) {
        for (int axis = 0; axis < 3; ++axis) mRightSides[3 * i + axis] += value[axis];
    }
    /// The unknowns are the points of a net numbered along its rows, `columns` to a row.
    void arrangeOnNet(int columns) { mMatrix.arrangeOnNet(columns); }
    /// Asks, with this weight, that every unknown be zero.
    void damp(double weight);

    /// Nothing when the equations do not determine the unknowns, or are not finite.
    std::optional<Solution> solve() &&;

private:
    parlo::SparseSymmetricMatrix mMatrix;
    std::vector<int> mUnknowns;  ///< Of the equation being added.
    std::vector<double> mCoefficients;
    std::vector<double> mRightSides;
};

}  // namespace skVek::refit
