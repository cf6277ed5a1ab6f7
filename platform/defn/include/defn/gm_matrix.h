#pragma once

// 4 x 4 matrices for row vectors: a point is multiplied from the left, and the translation is row 3.
// Angles are radians and rotations right-handed. A result may be one of the operands.

#include <defn/export.h>

namespace skLinear {
struct AffineMatrix;
}

DEFN_EXPORT void GM_matrix_identity(double matrix[4][4]);
DEFN_EXPORT void GM_matrix_copy(const double from[4][4], double to[4][4]);
DEFN_EXPORT void GM_matrix_from_AffineMatrix(double to[4][4], const skLinear::AffineMatrix& from);
DEFN_EXPORT void GM_matrix_to_AffineMatrix(skLinear::AffineMatrix& to, const double from[4][4]);
/// The determinant of the upper left 3 x 3 block.
DEFN_EXPORT double GM_matrix_det3(const double matrix[4][4]);
/// Puts a rotation about `axis` before what the matrix does. A zero axis changes nothing.
DEFN_EXPORT void GM_matrix_rotate_axis(double matrix[4][4], double angle, const double axis[3]);

/// Maps a direction: the translation does not act.
DEFN_EXPORT void GM_mult_gm_xyz_mat_gm(const double direction[3], const double matrix[4][4], double result[3]);
/// Maps `count` points of `dim` values each in place. Coordinates beyond the third stay.
DEFN_EXPORT void GM_trans_points(double* points, int count, int dim, const double matrix[4][4]);
/// Maps a control point in place: three Cartesian coordinates, then the weight, which stays.
DEFN_EXPORT void GM_trans_Pw(double point[4], const double matrix[4][4]);

// A stack of matrices; each thread has its own. An operation acts on points before the current matrix does.

DEFN_EXPORT void GM_pushmatrix();
/// Does nothing when nothing was pushed.
DEFN_EXPORT void GM_popmatrix();
DEFN_EXPORT void GM_load_identity();
DEFN_EXPORT void GM_translate(double x, double y, double z);
/// `axis` is 'X', 'Y' or 'Z' in either case; any other changes nothing.
DEFN_EXPORT void GM_rot(double angle, char axis);
DEFN_EXPORT void GM_scale(double x, double y, double z);
DEFN_EXPORT void GM_getmatrix(double matrix[4][4]);
