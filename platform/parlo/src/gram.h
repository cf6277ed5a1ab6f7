#pragma once

#include <parlo/sparse_symmetric.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace parlo {

/// Whether every singular value of a matrix with `cols` columns is provably above `bound`: AᵀA − bound²·I, gathered
/// sparse, factors as positive definite after a further shift that covers the rounding of gathering and factoring.
/// `forEachRow(addRow)` calls `addRow(columns, values)` with the non-zero entries of each row of A; it is called twice.
template <class ForEachRow>
bool gramExceeds(int cols, double bound, ForEachRow forEachRow) {
    if (cols == 0 || !(bound >= 0)) return false;
    // Where squares of the largest entry would underflow into numbers whose rounding is not relative, or overflow, A
    // and the bound are scaled by the power of two that brings that entry to [0.5, 1), which changes no digit. Within
    // these limits what underflows is far below the margin.
    constexpr double kLeastTop = 0x1p-450, kMostTop = 0x1p450;
    double top = 0;
    forEachRow([&top](std::span<const int>, std::span<const double> values) {
        for (const double value : values) top = std::max(top, std::abs(value));
    });
    if (!(top > 0) || !std::isfinite(top)) return false;
    int exponent = 0;
    if (top < kLeastTop || top > kMostTop) std::frexp(top, &exponent);
    const double scaledBound = std::ldexp(bound, -exponent);
    SparseSymmetricMatrix gram(cols);
    std::vector<double> scaled;
    forEachRow([&](std::span<const int> columns, std::span<const double> values) {
        if (exponent == 0) return gram.addOuterProduct(columns, values);
        scaled.resize(values.size());
        std::ranges::transform(values, scaled.begin(), [exponent](double v) { return std::ldexp(v, -exponent); });
        gram.addOuterProduct(columns, scaled);
    });
    double largest = 0;
    for (int j = 0; j < cols; ++j) largest = std::max(largest, gram.diagonal(j));
    // Gathering and elimination each err by a few rounding units of the largest entry per term of a row.
    const double shift = scaledBound * scaledBound * (1 + 1e-9) + 1e-12 * largest;
    for (int j = 0; j < cols; ++j) gram.add(j, j, -shift);
    return gram.factor();
}

}  // namespace parlo
