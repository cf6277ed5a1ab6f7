#pragma once

// The normal curvature of a surface from single-precision display data: the derivatives `su` and `sv` and the
// coefficients `l`, `m`, `n` of the second fundamental form.

#include <quillory/export.h>

/// The first fundamental form.
QUILLORY_EXPORT void MO_curv_calc_efg(const float su[3], const float sv[3], float* e, float* f, float* g);

/// The curvature along the parameter direction (du, dv). Returns 1; or 0, with `*k` 0, when the direction has no length
/// on the surface.
QUILLORY_EXPORT int MO_curv_calc_uv(const float su[3], const float sv[3], float l, float m, float n, double du,
                                    double dv, double* k);

/// The same along the space direction a x b.
QUILLORY_EXPORT int MO_curv_calc_anydir_d(const float su[3], const float sv[3], float l, float m, float n,
                                          const double a[3], const double b[3], double* k);
