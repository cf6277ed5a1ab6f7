/*
 * Multiplies dense matrices; the transposed, vector and Kronecker forms all reduce to one product
 * by passing views.
 */
#include <parlo/matrix.h>

DoubleGenMat product(const DoubleGenMat& a, const DoubleGenMat& b) {
    parlo::requireSize(a.cols() == b.rows());
    DoubleGenMat result(a.rows(), b.cols());
    // The addresses taken below need a first row to exist.
    if (result.empty()) return result;
    // The inner loop steps through a column by plain pointer, so its entries must be adjacent.
    const DoubleGenMat left = a.rowStride() == 1 ? a : a.copy();
    const int rows = left.rows();
    for (int j = 0; j < b.cols(); ++j) {
        double* const target = &result(0, j);
        for (int k = 0; k < b.rows(); ++k) {
            const double factor = b(k, j);
            if (factor == 0) continue;
            const double* const source = &left(0, k);
            for (int i = 0; i < rows; ++i) target[i] += factor * source[i];
        }
    }
    return result;
}

DoubleVec product(const DoubleGenMat& a, const DoubleVec& x) {
    return product(a, DoubleGenMat(x, x.length(), 1)).flat();
}

DoubleGenMat transProduct(const DoubleGenMat& a, const DoubleGenMat& b) { return product(a, b.transposedView()); }

DoubleGenMat transposeProduct(const DoubleGenMat& a, const DoubleGenMat& b) { return product(a.transposedView(), b); }

DoubleGenMat transpose(const DoubleGenMat& a) { return a.transposedView().copy(); }

DoubleVec kronecker(const DoubleVec& v, const DoubleVec& u) {
    // Read by columns, u times the row v puts v[j] * u[i] at j * u.length() + i: v = {2, 3} and u
    // = {1, 10} give {2, 20, 3, 30}.
    return product(DoubleGenMat(u, u.length(), 1), DoubleGenMat(v, 1, v.length())).flat();
}
