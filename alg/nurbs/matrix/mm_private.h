#pragma once

// The matrix and polynomial routines that the library does not export. They follow the conventions of `MM_MATRIX`.

#include <quillory/mm_matrix.h>

#include <cstdio>
#include <memory>

namespace quillory {

struct MatrixDeleter {
    void operator()(MM_MATRIX* matrix) const { MM_matrix_free(&matrix); }
};
using OwnedMatrix = std::unique_ptr<MM_MATRIX, MatrixDeleter>;

/// The matrix that takes a result: `*out` resized, or a new one, which is then stored in `*out`.
MM_MATRIX* resultMatrix(int rows, int cols, MM_MATRIX** out);

/// The entries of a column or row vector.
inline double* entries(const MM_MATRIX* vector) { return vector->rows[0]; }

}  // namespace quillory

void MM_matrix_zero(MM_MATRIX* m);
void MM_matrix_identity(MM_MATRIX* m);
MM_MATRIX* MM_matrix_copy(const MM_MATRIX* src, MM_MATRIX** out);
MM_MATRIX* MM_matrix_transpose(const MM_MATRIX* src, MM_MATRIX** out);
void MM_matrix_fprint(std::FILE* f, const MM_MATRIX* m);
void MM_matrix_print(const MM_MATRIX* m);

/// Crout's decomposition in place, with scaled partial pivoting. Returns the new 1 x n vector of pivot rows and sets
/// `*d` to the sign of the permutation; null for a singular matrix.
MM_MATRIX* MM_matrix_lu_decompose(MM_MATRIX* a, double* d);
double MM_matrix_lu_determinant(const MM_MATRIX* lu, double d);
/// Replaces the column `b` by the solution.
void MM_matrix_lu_solve(const MM_MATRIX* lu, const MM_MATRIX* pivots, MM_MATRIX* b);
MM_MATRIX* MM_matrix_lu_inverse(const MM_MATRIX* lu, const MM_MATRIX* pivots, MM_MATRIX** out);
/// One step of iterative refinement of the solution `x` of a x = b.
void MM_matrix_lu_improve(const MM_MATRIX* a, const MM_MATRIX* lu, const MM_MATRIX* pivots, const MM_MATRIX* b,
                          MM_MATRIX* x);

/// The values at `x` of all basis functions of a knot column.
MM_MATRIX* MM_nurb_basis_values(const MM_MATRIX* knots, int order, double x, MM_MATRIX** out);

// A polynomial is a column of coefficients in ascending powers.
MM_MATRIX* MM_poly_add(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out);
MM_MATRIX* MM_poly_subtract(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out);
MM_MATRIX* MM_poly_multiply(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out);
/// a = q b + r, with q and r as long as a; 0 when b is zero.
int MM_poly_divide(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** q, MM_MATRIX** r);
double MM_poly_evaluate(const MM_MATRIX* a, double t);
/// Drops trailing zero coefficients, keeping the constant.
void MM_poly_trim(MM_MATRIX* a);
void MM_poly_fprint(std::FILE* f, const MM_MATRIX* a);
void MM_poly_print(const MM_MATRIX* a);
