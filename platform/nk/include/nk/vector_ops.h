#pragma once

// Arithmetic on arrays of `dim` doubles. A result may be one of the operands.

#include <nk/export.h>

NK_EXPORT void nk_V_zero(double* z, int dim);
NK_EXPORT void nk_V_copy(const double* from, double* to, int dim);
NK_EXPORT void nk_V_set2(double x, double y, double* to);
NK_EXPORT void nk_V_set3(double x, double y, double z, double* to);
NK_EXPORT void nk_V_set4(double x, double y, double z, double w, double* to);

/// z = a x
NK_EXPORT void nk_V_aA(double a, const double* x, double* z, int dim);
/// z = x - y
NK_EXPORT void nk_V_AmB(const double* x, const double* y, double* z, int dim);
/// z = x - b y
NK_EXPORT void nk_V_AmbB(const double* x, double b, const double* y, double* z, int dim);
/// z = x + b y
NK_EXPORT void nk_V_ApbB(const double* x, double b, const double* y, double* z, int dim);
/// z = a x + b y
NK_EXPORT void nk_V_aApbB(double a, const double* x, double b, const double* y, double* z, int dim);
/// z += a x
NK_EXPORT void nk_V_peq(double* z, double a, const double* x, int dim);
/// z = (x + y) / 2
NK_EXPORT void nk_V_mid(const double* x, const double* y, double* z, int dim);
/// The cross product in three dimensions.
NK_EXPORT void nk_V_AxB(const double* x, const double* y, double* z);

/// z = x / |x|. Returns 0, leaving z, when |x| is zero or below `eps`.
NK_EXPORT int nk_V_unit_eps(const double* x, double* z, int dim, double eps);
/// z = x / |x|. `*error` is non-zero, and z is left, when x vanishes.
NK_EXPORT void nk_V_unit(const double* x, double* z, int dim, int* error);
/// Normalises in place. Returns 0 when x vanishes.
NK_EXPORT int nk_V_norm(double* x, int dim);

NK_EXPORT double nk_v_dot(const double* x, const double* y, int dim);
NK_EXPORT double nk_v_dist(const double* x, const double* y, int dim);
NK_EXPORT double nk_v_dist2(const double* x, const double* y, int dim);

/// Non-zero when the points lie within `tolerance` of each other.
NK_EXPORT int nk_q_dist(const double* x, const double* y, double tolerance, int dim);
NK_EXPORT int nk_q_dist2(const double* x, const double* y, double squaredTolerance, int dim);
/// Non-zero when the points are equal but for rounding.
NK_EXPORT int nk_q_V_equal(const double* x, const double* y, int dim);
/// Non-zero when the three points lie within `NK_tol_dist` of one line.
NK_EXPORT int nk_q_3pt_colin(const double* a, const double* b, const double* c, int dim);

/// `x` moved by whole periods into [start, end).
NK_EXPORT double nk_fn_rmod(double x, double start, double end);

/// Solves the 3 x 3 system with these columns. Returns 0 on success. `determinant` may be null.
NK_EXPORT int nk_slv_eqn3(const double* columnX, const double* columnY, const double* columnZ, const double* rhs,
                          double* x, double* determinant = nullptr);
/// The unit normal (b - a) x (c - a), always three coordinates. Returns 0 on success.
NK_EXPORT int nk_nrm_3pt(const double* a, const double* b, const double* c, int dim, double* normal);
/// The closest points of two lines and their distance. Returns 0 on success, non-zero for parallel lines.
NK_EXPORT int nk_dist_ray_ray(const double* origin1, const double* direction1, const double* origin2,
                              const double* direction2, double* distance, double* point1, double* point2, int dim);
/// The circle through three points, with the unit normal (a - b) x (c - b) in three coordinates.
/// Returns 0, writing nothing, for collinear points.
NK_EXPORT int nk_cir_CrN_3pt(const double* a, const double* b, const double* c, int dim, double* centre, double* radius,
                             double* normal);
/// The (du, dv) for which du Su + dv Sv is nearest to `direction`. `*error` is non-zero when Su and Sv are parallel.
NK_EXPORT void nk_set_ssx_pdir(const double* direction, const double* su, const double* sv, double* duv, int* error);
