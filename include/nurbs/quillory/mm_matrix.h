#pragma once

#include <quillory/export.h>

#include <cstdint>

/// A dense matrix of doubles; entry (i, j) is `rows[i][j]`, and `rows[0]` starts one row-major block.
///
/// Functions with an `MM_MATRIX** out` argument reuse `*out` when there is one and make a new matrix otherwise. They
/// store the result in `*out` (when `out` is given) and return it; the caller frees it with `MM_matrix_free`. `*out`
/// may be one of the operands. Null operands and sizes that do not fit give null or 0 and change nothing.
struct MM_MATRIX {
    double** rows;
    std::int32_t nrows;
    std::int32_t ncols;
};

/// A matrix with uninitialised entries; null unless there is at least one row and one column.
QUILLORY_EXPORT MM_MATRIX* MM_matrix_new(int rows, int cols);

/// Keeps the entries when the size is already right and loses them otherwise. Impossible sizes are ignored.
QUILLORY_EXPORT void MM_matrix_resize(MM_MATRIX* m, int rows, int cols);

/// Frees `*pm` and nulls it.
QUILLORY_EXPORT void MM_matrix_free(MM_MATRIX** pm);

/// The product `a` times `b`; null when `a` has not as many columns as `b` has rows.
QUILLORY_EXPORT MM_MATRIX* MM_matrix_multiply(const MM_MATRIX* a, const MM_MATRIX* b, MM_MATRIX** out);

/// A copy of the `nrows` x `ncols` block of `src` that starts at (`row0`, `col0`).
QUILLORY_EXPORT MM_MATRIX* MM_matrix_submatrix_get(const MM_MATRIX* src, int row0, int col0, int nrows, int ncols,
                                                   MM_MATRIX** out);

/// Copies `src` into `dst` at (`row0`, `col0`); 0 when it does not fit.
QUILLORY_EXPORT int MM_matrix_submatrix_set(MM_MATRIX* dst, int row0, int col0, const MM_MATRIX* src);

/// The inverse of a square matrix. A singular matrix gives null, and then `*out` is freed and nulled as well.
QUILLORY_EXPORT MM_MATRIX* MM_matrix_invert(const MM_MATRIX* a, MM_MATRIX** out);

/// Copies a 4 x 4 matrix between double and single precision.
QUILLORY_EXPORT void MM_matrix_copy_double_to_float(const double (*src)[4], float (*dst)[4]);
QUILLORY_EXPORT void MM_matrix_copy_float_to_double(const float (*src)[4], double (*dst)[4]);

// A plane is (a, b, c, d) with ax + by + cz + d = 0.

/// The point common to three planes; 0 when there is no single one.
QUILLORY_EXPORT int MM_plane_3_intersect(const double p1[4], const double p2[4], const double p3[4], double pt[3]);

/// The plane through three points, with a unit normal; 0 when they are collinear.
QUILLORY_EXPORT int MM_plane_from_3pt(const double a[3], const double b[3], const double c[3], double plane[4]);

/// Widens the box [`min`, `max`] to hold `pt`.
QUILLORY_EXPORT void MM_point_min_max(const double* pt, double* min, double* max, int dim);

/// The foot of the perpendicular from `pt` on a plane with a unit normal.
QUILLORY_EXPORT void MM_project_pt_plane(const double pt[3], const double plane[4], double out[3]);

/// The foot of the perpendicular from `pt` on the line through `origin` along the unit vector `dir`.
QUILLORY_EXPORT void MM_project_pt_ray(const double* pt, const double* origin, const double* dir, double* out, int dim);

/// The component of `v` along `onto`; zero when `onto` is no longer than 1e-5.
QUILLORY_EXPORT void MM_project_vect(const double* v, const double* onto, double* out, int dim);

/// 1 when `pt` is `base`, or is seen from `base` within one degree of the plane with the unit `normal`.
/// This tests an angle, not a distance.
QUILLORY_EXPORT int MM_q_pt_on_pln(const double* pt, const double* base, const double* normal);
