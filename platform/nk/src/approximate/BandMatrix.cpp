/*
 * Factors a symmetric matrix in place as L D L^T and solves with it. Row i keeps its diagonal at
 * index 0 and the entry k columns to the left at index k, so a row is only as long as its farthest
 * entry needs. `factor` overwrites the added terms, so every `add` comes before it and `solve`
 * after it.
 */
#include <nk/BandMatrix.h>

#include <algorithm>
#include <cmath>

namespace nk {

BandMatrix::BandMatrix(int size) : mRows(std::max(size, 0), std::vector<double>(1)) {}

void BandMatrix::add(int i, int j, double value) {
    std::vector<double>& row = mRows[std::max(i, j)];
    const std::size_t reach = std::abs(i - j);
    if (row.size() <= reach) row.resize(reach + 1);
    row[reach] += value;
}

bool BandMatrix::factor() {
    constexpr double kLeastPivotRatio = 1e-14;
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        std::vector<double>& row = mRows[i];
        // The entries hold L D until the whole row is known.
        for (std::size_t k = row.size() - 1; k > 0; --k) {
            const std::vector<double>& above = mRows[i - k];
            const std::size_t shared = std::min(row.size() - k, above.size());
            double sum = 0;
            for (std::size_t m = 1; m < shared; ++m) sum += row[k + m] * above[m];
            row[k] -= sum;
        }
        double magnitude = std::abs(row[0]);
        for (std::size_t k = 1; k < row.size(); ++k) {
            const double multiplier = row[k] / mRows[i - k][0];
            row[0] -= multiplier * row[k];
            magnitude += std::abs(multiplier * row[k]);
            row[k] = multiplier;
        }
        // The pivot is measured against the sizes of the terms it was formed from, so one that
        // cancels down to rounding noise fails, as does a NaN. Negative pivots pass, which the
        // multipliers of `NetSystem` rely on.
        if (!(std::abs(row[0]) > kLeastPivotRatio * magnitude)) return false;
    }
    return true;
}

void BandMatrix::solve(std::span<double> values, int width) const {
    const auto subtract = [&](std::size_t to, double factor, std::size_t from) {
        for (int c = 0; c < width; ++c) values[to * width + c] -= factor * values[from * width + c];
    };
    for (std::size_t i = 0; i < mRows.size(); ++i)
        for (std::size_t k = 1; k < mRows[i].size(); ++k) subtract(i, mRows[i][k], i - k);
    for (std::size_t i = 0; i < mRows.size(); ++i)
        for (int c = 0; c < width; ++c) values[i * width + c] /= mRows[i][0];
    // This applies the transpose of L by its columns: value i is final once reached, and is then
    // taken out of the earlier ones.
    for (std::size_t i = mRows.size(); i-- > 0;)
        for (std::size_t k = 1; k < mRows[i].size(); ++k) subtract(i - k, mRows[i][k], i);
}

}  // namespace nk
