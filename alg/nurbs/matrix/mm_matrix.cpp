/*
 * Implements dense matrices of doubles, from storage and element-wise results up to inversion by
 * LU decomposition. A matrix is one contiguous block plus a table of row pointers into it. Most
 * results are built through `tabulate`, which takes its target from `resultMatrix` and copes with
 * a target that is also an operand. Inversion decomposes a copy, solves for one unit column at a
 * time and refines each column against the untouched input. Failures travel as null matrices,
 * which the routines accept and pass on.
 */
#include "TaggedMemory.h"
#include "matrix/mm_private.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace quillory;

namespace {

// Each factor is widened before the multiplication, so a large product does not overflow `int`.
std::size_t entryCount(int rows, int cols) { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols); }

bool hasSize(const MM_MATRIX* m, int rows, int cols) { return m && m->rows && m->nrows == rows && m->ncols == cols; }

// Comparing the matrix with its own row count leaves `ncols == nrows` and allocated storage as the
// real conditions.
bool isSquare(const MM_MATRIX* m) { return m && hasSize(m, m->nrows, m->nrows); }

bool holdsBlock(const MM_MATRIX* m, int row0, int col0, int rows, int cols) {
    // The limits are tested by subtraction because `row0 + rows` could overflow for large
    // arguments.
    return m && row0 >= 0 && col0 >= 0 && rows > 0 && cols > 0 && rows <= m->nrows - row0 && cols <= m->ncols - col0;
}

bool isDecomposition(const MM_MATRIX* lu, const MM_MATRIX* pivots) {
    return isSquare(lu) && hasSize(pivots, 1, lu->nrows);
}

void freeStorage(MM_MATRIX& m) {
    // The block is reachable only through the first row pointer, so it must be freed before the
    // table that holds that pointer.
    if (m.rows) freeTagged(m.rows[0]);
    freeTagged(m.rows);
}

/// Fills a result entry by entry. An operand that is also `*out` is read in full before it is overwritten.
template <class Entry>
MM_MATRIX* tabulate(int rows, int cols, std::initializer_list<const MM_MATRIX*> operands, MM_MATRIX** out,
                    Entry entry) {
    const bool aliased = out && std::find(operands.begin(), operands.end(), *out) != operands.end();
    // An aliased target is not resized here, since that would destroy the operand before `entry`
    // has read it.
    MM_MATRIX* result = resultMatrix(rows, cols, aliased ? nullptr : out);
    if (!result) return nullptr;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) result->rows[i][j] = entry(i, j);
    if (!aliased) return result;
    // Swapping the contents gives `**out` the new storage and size while its address stays the
    // same, so pointers to it held elsewhere remain valid. The old storage leaves with `result`.
    std::swap(*result, **out);
    MM_matrix_free(&result);
    return *out;
}

OwnedMatrix unitColumn(int size, int index) {
    return OwnedMatrix(tabulate(size, 1, {}, nullptr, [&](int i, int) { return i == index ? 1.0 : 0.0; }));
}

/// Crout's update of column `j`. Returns the row on or below the diagonal with the largest scaled entry.
int reduceColumn(MM_MATRIX& a, int j, const std::vector<double>& scale) {
    int pivot = j;
    double largest = 0.0;
    for (int i = 0; i < a.nrows; ++i) {
        double& entry = a.rows[i][j];
        // Rows must run from top to bottom: the sum uses entries of column `j` in the rows above,
        // which have to be reduced already. Above the diagonal it has `i` terms, from the diagonal
        // down `j` terms.
        for (int k = 0; k < std::min(i, j); ++k) entry -= a.rows[i][k] * a.rows[k][j];
        if (i >= j && scale[i] * std::abs(entry) >= largest) {
            largest = scale[i] * std::abs(entry);
            pivot = i;
        }
    }
    return pivot;
}

// Gives null for a singular matrix: the decomposition then yields no pivots,
// `MM_matrix_lu_inverse` rejects them, and the refinement loop is skipped.
OwnedMatrix refinedInverse(const MM_MATRIX* a) {
    const OwnedMatrix lu(MM_matrix_copy(a, nullptr));
    double sign = 0;
    const OwnedMatrix pivots(MM_matrix_lu_decompose(lu.get(), &sign));
    OwnedMatrix inverse(MM_matrix_lu_inverse(lu.get(), pivots.get(), nullptr));
    for (int j = 0; inverse && j < a->nrows; ++j) {
        const OwnedMatrix column(MM_matrix_submatrix_get(inverse.get(), 0, j, a->nrows, 1, nullptr));
        // The residual needs the original `a`, which is why the decomposition above works on a
        // copy.
        MM_matrix_lu_improve(a, lu.get(), pivots.get(), unitColumn(a->nrows, j).get(), column.get());
        MM_matrix_submatrix_set(inverse.get(), 0, j, column.get());
    }
    return inverse;
}

template <class From, class To>
void convert4x4(const From (*src)[4], To (*dst)[4]) {
    if (!src || !dst) return;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) dst[i][j] = static_cast<To>(src[i][j]);
}

}  // namespace

MM_MATRIX* quillory::resultMatrix(int rows, int cols, MM_MATRIX** out) {
    if (out && *out) {
        MM_matrix_resize(*out, rows, cols);
        // A resize that fails leaves the old size in place, so the size check is what detects the
        // failure.
        return hasSize(*out, rows, cols) ? *out : nullptr;
    }
    MM_MATRIX* result = MM_matrix_new(rows, cols);
    if (out) *out = result;
    return result;
}

MM_MATRIX* MM_matrix_new(int rows, int cols) {
    OwnedMatrix m(allocateCleared<MM_MATRIX>());
    MM_matrix_resize(m.get(), rows, cols);
    return hasSize(m.get(), rows, cols) ? m.release() : nullptr;
}

// Keeps the matrix as it is, entries included, when the size already fits, is below 1 or cannot be
// allocated. Otherwise the old entries are dropped, not carried over.
void MM_matrix_resize(MM_MATRIX* m, int rows, int cols) {
    if (!m || rows < 1 || cols < 1 || hasSize(m, rows, cols) || entryCount(rows, cols) > PTRDIFF_MAX / sizeof(double))
        return;
    // Both allocations must succeed before the old storage is released, so a failure leaves the
    // matrix intact.
    double* block = allocateTagged<double>(entryCount(rows, cols));
    double** rowStarts = block ? allocateTagged<double*>(rows) : nullptr;
    if (!rowStarts) {
        freeTagged(block);
        return;
    }
    for (int i = 0; i < rows; ++i) rowStarts[i] = block + entryCount(i, cols);
    freeStorage(*m);
    *m = {rowStarts, rows, cols};
}

void MM_matrix_free(MM_MATRIX** pm) {
    if (!pm || !*pm) return;
    freeStorage(**pm);
    freeTagged(*pm);
}

void MM_matrix_zero(MM_MATRIX* m) {
    if (m && m->rows) std::fill_n(m->rows[0], entryCount(m->nrows, m->ncols), 0.0);
}

void MM_matrix_identity(MM_MATRIX* m) {
    MM_matrix_zero(m);
    // A matrix that is not square gets ones along its shorter diagonal.
    for (int i = 0; m && i < std::min(m->nrows, m->ncols); ++i) m->rows[i][i] = 1.0;
}

MM_MATRIX* MM_matrix_copy(const MM_MATRIX* src, MM_MATRIX** out) {
    return src ? MM_matrix_submatrix_get(src, 0, 0, src->nrows, src->ncols, out) : nullptr;
}

MM_MATRIX* MM_matrix_transpose(const MM_MATRIX* src, MM_MATRIX** out) {
    if (!src) return nullptr;
    return tabulate(src->ncols, src->nrows, {src}, out, [&](int i, int j) { return src->rows[j][i]; });
}

// `out` may hold `a` or `b`, because `tabulate` finishes the product before it replaces an
// operand.
MM_MATRIX* MM_matrix_multiply(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out) {
    if (!a || !b || a->ncols != b->nrows) return nullptr;
    return tabulate(a->nrows, b->ncols, {a, b}, out, [&](int i, int j) {
        double sum = 0.0;
        for (int k = 0; k < a->ncols; ++k) sum += a->rows[i][k] * b->rows[k][j];
        return sum;
    });
}

MM_MATRIX* MM_matrix_submatrix_get(const MM_MATRIX* src, int row0, int col0, int nrows, int ncols, MM_MATRIX** out) {
    if (!holdsBlock(src, row0, col0, nrows, ncols)) return nullptr;
    return tabulate(nrows, ncols, {src}, out, [&](int i, int j) { return src->rows[row0 + i][col0 + j]; });
}

int MM_matrix_submatrix_set(MM_MATRIX* dst, int row0, int col0, const MM_MATRIX* src) {
    if (!src || !holdsBlock(dst, row0, col0, src->nrows, src->ncols)) return 0;
    for (int i = 0; i < src->nrows; ++i) std::copy_n(src->rows[i], src->ncols, dst->rows[row0 + i] + col0);
    return 1;
}

// Take the rows {1, 2} and {3, 4}. The scaled candidates in column 0 are 1/2 and 3/4, so the rows
// swap and `*d` becomes -1. The matrix ends as {3, 4}, {1/3, 2/3} with pivots {1, 1}: multipliers
// below the diagonal, whose own ones are not stored, and the upper factor from the diagonal up.
MM_MATRIX* MM_matrix_lu_decompose(MM_MATRIX* a, double* d) {
    if (!isSquare(a) || !d) return nullptr;
    const int n = a->nrows;
    std::vector<double> scale(n);
    for (int i = 0; i < n; ++i) {
        double largest = 0.0;
        for (int j = 0; j < n; ++j) largest = std::max(largest, std::abs(a->rows[i][j]));
        // A row of zeros makes the matrix singular and would also make the scale a division by
        // zero.
        if (largest == 0.0) return nullptr;
        scale[i] = 1.0 / largest;
    }

    OwnedMatrix pivots(MM_matrix_new(1, n));
    *d = 1.0;
    for (int j = 0; pivots && j < n; ++j) {
        const int pivot = reduceColumn(*a, j, scale);
        if (pivot != j) {
            std::swap_ranges(a->rows[j], a->rows[j] + n, a->rows[pivot]);
            // Only rows from the next column on are compared again, so the scale of row `j` need
            // not be kept.
            scale[pivot] = scale[j];
            *d = -*d;
        }
        entries(pivots.get())[j] = pivot;
        // By now `a` is partly overwritten, so after a null result its entries are neither the
        // input nor a decomposition.
        if (a->rows[j][j] == 0.0) return nullptr;
        const double reciprocal = 1.0 / a->rows[j][j];
        for (int i = j + 1; i < n; ++i) a->rows[i][j] *= reciprocal;
    }
    return pivots.release();
}

// `d` is the sign from the decomposition. In the example there, -1 * 3 * 2/3 gives -2, which
// equals 1 * 4 - 2 * 3.
double MM_matrix_lu_determinant(const MM_MATRIX* lu, double d) {
    if (!isSquare(lu)) return 0.0;
    for (int i = 0; i < lu->nrows; ++i) d *= lu->rows[i][i];
    return d;
}

void MM_matrix_lu_solve(const MM_MATRIX* lu, const MM_MATRIX* pivots, MM_MATRIX* b) {
    if (!isDecomposition(lu, pivots) || !hasSize(b, lu->nrows, 1)) return;
    const int n = lu->nrows;
    double* x = entries(b);
    for (int i = 0; i < n; ++i) {
        // The row swaps are replayed in the order in which the decomposition made them, each
        // before its row is reduced. For the right side {5, 11} of the same example this gives
        // {11, 5}, then {11, 4/3}, and the backward pass ends with {1, 2}.
        std::swap(x[i], x[static_cast<int>(entries(pivots)[i])]);
        for (int k = 0; k < i; ++k) x[i] -= lu->rows[i][k] * x[k];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) x[i] -= lu->rows[i][k] * x[k];
        x[i] /= lu->rows[i][i];
    }
}

MM_MATRIX* MM_matrix_lu_inverse(const MM_MATRIX* lu, const MM_MATRIX* pivots, MM_MATRIX** out) {
    if (!isDecomposition(lu, pivots)) return nullptr;
    // The result is written while `lu` and `pivots` are still being read, so `*out` must be a
    // different matrix from both.
    MM_MATRIX* inverse = resultMatrix(lu->nrows, lu->nrows, out);
    for (int j = 0; j < lu->nrows; ++j) {
        const OwnedMatrix column = unitColumn(lu->nrows, j);
        MM_matrix_lu_solve(lu, pivots, column.get());
        MM_matrix_submatrix_set(inverse, 0, j, column.get());
    }
    return inverse;
}

void MM_matrix_lu_improve(const MM_MATRIX* a, const MM_MATRIX* lu, const MM_MATRIX* pivots, const MM_MATRIX* b,
                          MM_MATRIX* x) {
    if (!isDecomposition(lu, pivots)) return;
    const int n = lu->nrows;
    if (!hasSize(a, n, n) || !hasSize(b, n, 1) || !hasSize(x, n, 1)) return;
    // The residual is a x - b, so solving for it gives the amount by which `x` is off, and that
    // amount is subtracted.
    const OwnedMatrix error(tabulate(n, 1, {}, nullptr, [&](int i, int) {
        double residual = -entries(b)[i];
        for (int j = 0; j < n; ++j) residual += a->rows[i][j] * entries(x)[j];
        return residual;
    }));
    MM_matrix_lu_solve(lu, pivots, error.get());
    for (int i = 0; error && i < n; ++i) entries(x)[i] -= entries(error.get())[i];
}

MM_MATRIX* MM_matrix_invert(const MM_MATRIX* a, MM_MATRIX** out) {
    if (!isSquare(a)) return nullptr;
    const OwnedMatrix inverse = refinedInverse(a);
    // On failure the matrix in `*out` is freed rather than left with stale entries. On success `a`
    // may itself be `*out`, since the inverse is complete before the copy.
    if (!inverse) MM_matrix_free(out);
    return MM_matrix_copy(inverse.get(), out);
}

void MM_matrix_fprint(std::FILE* f, const MM_MATRIX* m) {
    if (!f) return;
    if (!m) {
        std::fputs("Matrix = NULL\n", f);
        return;
    }
    std::fprintf(f, "Matrix (%d, %d) = \n", m->nrows, m->ncols);
    for (int i = 0; i < m->nrows; ++i) {
        for (int j = 0; j < m->ncols; ++j) std::fprintf(f, " %.4f", m->rows[i][j]);
        std::fputs("\n", f);
    }
    std::fputs("\n", f);
}

void MM_matrix_print(const MM_MATRIX* m) { MM_matrix_fprint(stdout, m); }

void MM_matrix_copy_double_to_float(const double (*src)[4], float (*dst)[4]) { convert4x4(src, dst); }

void MM_matrix_copy_float_to_double(const float (*src)[4], double (*dst)[4]) { convert4x4(src, dst); }
