/*
 * Converts plain 4 by 4 arrays to and from `AffineMatrix` and leaves the arithmetic to that class.
 * Points and directions are row vectors, which stand to the left of a matrix. The push, pop, load
 * and transform calls work on a current matrix and a stack held per thread, so threads do not see
 * each other's state. A new transform is multiplied in on the left of the current one, so it acts
 * on a point before the earlier ones do.
 */
#include <defn/gm_matrix.h>
#include <plinth/Matrix.h>

#include <algorithm>
#include <vector>

using skLinear::AffineMatrix;

namespace {

AffineMatrix toAffine(const double rows[4][4]) {
    AffineMatrix matrix;
    GM_matrix_copy(rows, matrix.rows);
    return matrix;
}

thread_local AffineMatrix current;
thread_local std::vector<AffineMatrix> pushed;

}  // namespace

void GM_matrix_identity(double matrix[4][4]) { GM_matrix_from_AffineMatrix(matrix, AffineMatrix()); }

void GM_matrix_copy(const double from[4][4], double to[4][4]) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) to[row][column] = from[row][column];
}

void GM_matrix_from_AffineMatrix(double to[4][4], const AffineMatrix& from) { GM_matrix_copy(from.rows, to); }

void GM_matrix_to_AffineMatrix(AffineMatrix& to, const double from[4][4]) { to = toAffine(from); }

double GM_matrix_det3(const double matrix[4][4]) { return toAffine(matrix).determinant(); }

void GM_matrix_rotate_axis(double matrix[4][4], double angle, const double axis[3]) {
    const skLinear::Normal unit(axis[0], axis[1], axis[2]);
    // An invalid axis leaves the matrix as it was. `toAffine` copies the input before the result
    // is written, so `GM_rot` can pass the current matrix's own rows.
    if (unit.isValid()) GM_matrix_from_AffineMatrix(matrix, AffineMatrix().rotate(unit, angle) * toAffine(matrix));
}

void GM_mult_gm_xyz_mat_gm(const double direction[3], const double matrix[4][4], double result[3]) {
    (skLinear::Vector(direction) * toAffine(matrix)).copyTo(result);
}

void GM_trans_points(double* points, int count, int dim, const double matrix[4][4]) {
    const AffineMatrix affine = toAffine(matrix);
    // With `dim` 4 the fourth value stays untouched; with `dim` 2 the point keeps its default z,
    // and no z is written back.
    const int mapped = std::min(dim, 3);
    for (int i = 0; i < count; ++i, points += dim) {
        skLinear::Point point;
        std::copy_n(points, mapped, point.data());
        std::copy_n((point * affine).data(), mapped, points);
    }
}

void GM_trans_Pw(double point[4], const double matrix[4][4]) { GM_trans_points(point, 1, 4, matrix); }

void GM_pushmatrix() { pushed.push_back(current); }

void GM_popmatrix() {
    // A pop without a matching push keeps the current matrix.
    if (pushed.empty()) return;
    current = pushed.back();
    pushed.pop_back();
}

void GM_load_identity() { current = AffineMatrix(); }

void GM_translate(double x, double y, double z) { current = AffineMatrix().translate({x, y, z}) * current; }

void GM_rot(double angle, char axis) {
    // A letter other than x, y or z gives a zero direction, which is left to the axis check in
    // `GM_matrix_rotate_axis`.
    const auto is = [axis](char upper, char lower) { return axis == upper || axis == lower ? 1.0 : 0.0; };
    const double direction[] = {is('X', 'x'), is('Y', 'y'), is('Z', 'z')};
    GM_matrix_rotate_axis(current.rows, angle, direction);
}

void GM_scale(double x, double y, double z) { current = AffineMatrix().scale(x, y, z) * current; }

void GM_getmatrix(double matrix[4][4]) { GM_matrix_from_AffineMatrix(matrix, current); }
