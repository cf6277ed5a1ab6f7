/*
 * Does arithmetic on polynomials stored as coefficient columns. Each operation computes into a
 * local vector and hands it to `store` at the end, so a result may replace one of the operands.
 * Lengths follow from the operand lengths, not from the true degree, so leading zeros stay until
 * they are trimmed.
 */
#include "matrix/mm_private.h"

#include <algorithm>
#include <span>
#include <vector>

using namespace quillory;

namespace {

MM_MATRIX* store(std::span<const double> coefficients, MM_MATRIX** out) {
    MM_MATRIX* result = resultMatrix(static_cast<int>(coefficients.size()), 1, out);
    if (result) std::copy(coefficients.begin(), coefficients.end(), entries(result));
    return result;
}

/// a + factor b.
MM_MATRIX* addMultiple(const MM_MATRIX* a, double factor, const MM_MATRIX* b, MM_MATRIX** out) {
    if (!a || !b) return nullptr;
    std::vector<double> sum(entries(a), entries(a) + a->nrows);
    // Growing the copy pads it with zeros, so the longer operand sets the length.
    sum.resize(std::max(a->nrows, b->nrows));
    for (int j = 0; j < b->nrows; ++j) sum[j] += factor * entries(b)[j];
    return store(sum, out);
}

/// The power of the highest non-zero coefficient; -1 for the zero polynomial.
int degreeOf(const MM_MATRIX* a) {
    int degree = a->nrows - 1;
    while (degree >= 0 && entries(a)[degree] == 0.0) --degree;
    return degree;
}

}  // namespace

MM_MATRIX* MM_poly_add(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out) { return addMultiple(a, 1, b, out); }

MM_MATRIX* MM_poly_subtract(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out) {
    return addMultiple(a, -1, b, out);
}

MM_MATRIX* MM_poly_multiply(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out) {
    if (!a || !b) return nullptr;
    // Powers add up, so 2 and 3 coefficients give 4, the constant to the cube.
    std::vector<double> product(a->nrows + b->nrows - 1);
    for (int j = 0; j < a->nrows; ++j)
        for (int l = 0; l < b->nrows; ++l) product[j + l] += entries(a)[j] * entries(b)[l];
    return store(product, out);
}

int MM_poly_divide(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** q, MM_MATRIX** r) {
    // The true degree of `b` is needed because its top coefficient is the divisor and leading
    // zeros may be stored.
    const int degree = b ? degreeOf(b) : -1;
    if (!a || !q || !r || degree < 0) return 0;
    std::vector<double> quotient(a->nrows);
    std::vector<double> remainder(entries(a), entries(a) + a->nrows);
    // Dividing {-1, 0, 1} by {1, 1}, that is t^2 - 1 by t + 1, gives quotient {-1, 1, 0} and
    // remainder {0, 0, 0}. If `a` is shorter than the degree of `b` requires, the loop does not
    // run and the remainder is `a`.
    for (int k = a->nrows - 1 - degree; k >= 0; --k) {
        quotient[k] = remainder[degree + k] / entries(b)[degree];
        // The cancelled term is set to zero outright, as a subtraction could leave a rounding
        // residue.
        remainder[degree + k] = 0;
        for (int j = 0; j < degree; ++j) remainder[j + k] -= quotient[k] * entries(b)[j];
    }
    return store(quotient, q) && store(remainder, r);
}

double MM_poly_evaluate(const MM_MATRIX* a, double t) {
    double value = 0.0;
    // Horner's scheme, from the highest power down; a null polynomial evaluates to 0.
    for (int j = a ? a->nrows - 1 : -1; j >= 0; --j) value = value * t + entries(a)[j];
    return value;
}

void MM_poly_trim(MM_MATRIX* a) {
    // Source and target are the same matrix, so `tabulate` swaps the shorter storage into it and
    // the caller's pointer stays valid. The zero polynomial keeps one coefficient.
    if (a) MM_matrix_submatrix_get(a, 0, 0, std::max(degreeOf(a), 0) + 1, 1, &a);
}

void MM_poly_fprint(std::FILE* f, const MM_MATRIX* a) {
    if (!f) return;
    if (!a) {
        std::fputs("Polynomial = NULL\n", f);
        return;
    }
    // The printed degree comes from the length, so an untrimmed polynomial shows its leading
    // zeros.
    std::fprintf(f, "Polynomial (degree %d) = \n", a->nrows - 1);
    for (int j = a->nrows - 1; j >= 2; --j) std::fprintf(f, " %.3f*t^%d +", entries(a)[j], j);
    if (a->nrows > 1) std::fprintf(f, " %.3f*t +", entries(a)[1]);
    std::fprintf(f, " %.3f\n\n", entries(a)[0]);
}

void MM_poly_print(const MM_MATRIX* a) { MM_poly_fprint(stdout, a); }
