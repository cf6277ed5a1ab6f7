#pragma once

#include <defn/gm_matrix.h>

#include <utility>

namespace skVek {

/// A host's matrix, which multiplies row vectors, as the kernel takes it: for column vectors.
struct KernelMatrix {
    explicit KernelMatrix(const double matrix[4][4]) {
        GM_matrix_copy(matrix, rows);
        transpose();
    }
    explicit KernelMatrix(const skLinear::AffineMatrix& matrix) {
        GM_matrix_from_AffineMatrix(rows, matrix);
        transpose();
    }

    double rows[4][4];

private:
    void transpose() {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < i; ++j) std::swap(rows[i][j], rows[j][i]);
    }
};

}  // namespace skVek
