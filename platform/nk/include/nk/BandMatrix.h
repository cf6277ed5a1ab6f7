#pragma once

#include <nk/export.h>

#include <span>
#include <vector>

namespace nk {

/// A symmetric matrix whose rows each reach as far from the diagonal as their entries ask, so that tridiagonal, banded
/// and cyclic systems all cost what they should. It is factored as L D L^T without pivoting, which suits a positive
/// definite matrix, and a constrained one in which each multiplier follows the unknowns of its row.
class NK_EXPORT BandMatrix {
public:
    explicit BandMatrix(int size);

    int size() const { return static_cast<int>(mRows.size()); }
    double diagonal(int index) const { return mRows[index].front(); }
    /// Entry k is the one in column `index` - k.
    std::span<const double> row(int index) const { return mRows[index]; }
    /// Adds to the one entry that stands for both (i, j) and (j, i).
    void add(int i, int j, double value);

    /// Factors in place. False when the matrix is singular.
    bool factor();
    /// After `factor`: replaces the right sides, `width` values for each row, by the solutions.
    void solve(std::span<double> values, int width = 1) const;

private:
    std::vector<std::vector<double>> mRows;
};

}  // namespace nk
