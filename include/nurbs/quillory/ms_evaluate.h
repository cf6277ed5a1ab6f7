#pragma once

#include <quillory/export.h>

struct nk_surface;

// The evaluators write as many values to each array as the surface has dimensions, and return non-zero for success.
// `powmatrix` is null or the `MS_Pow_Matrix` of this surface, which makes repeated evaluation faster. Threads may
// share the surface, but not a grid.

QUILLORY_EXPORT int MS_evaluate_0(double u, double v, const nk_surface* srf, double* P, void* powmatrix);
QUILLORY_EXPORT int MS_evaluate_1(double u, double v, const nk_surface* srf, double* P, double* Pu, double* Pv,
                                  void* powmatrix);

/// Does not use the grid.
QUILLORY_EXPORT int MS_evaluate_2(double u, double v, const nk_surface* srf, double* P, double* Pu, double* Pv,
                                  double* Puu, double* Puv, double* Pvv, void* powmatrix);

/// `lo` or `hi` when `x` lies outside them by less than `NK_tol_knot`; otherwise `x`.
QUILLORY_EXPORT double Mc_snap_value(double x, double lo, double hi);
