#pragma once

#include <parlo/sparse_symmetric.h>

#include <algorithm>
#include <span>

namespace parlo {

/// Whether every singular value of a matrix with `cols` columns is provably above `bound`: AᵀA − bound²·I, gathered
/// sparse, factors as positive definite after a further shift that covers the rounding of gathering and factoring.
/// `forEachRow(addRow)` calls `addRow(columns, values)` with the non-zero entries of each row of A.
template <class ForEachRow>
bool gramExceeds(int cols, double bound, ForEachRow forEachRow) {
    if (cols == 0 || !(bound >= 0)) return false;
    SparseSymmetricMatrix gram(cols);
    forEachRow([&gram](std::span<const int> columns, std::span<const double> values) {
        gram.addOuterProduct(columns, values);
    });
    double largest = 0;
    for (int j = 0; j < cols; ++j) largest = std::max(largest, gram.diagonal(j));
    // Gathering and elimination each err by a few rounding units of the largest entry per term of a row.
    const double shift = bound * bound * (1 + 1e-9) + 1e-12 * largest;
    for (int j = 0; j < cols; ++j) gram.add(j, j, -shift);
    return gram.factor();
}

}  // namespace parlo
