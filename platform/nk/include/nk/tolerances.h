#pragma once

// The kernel's process-wide tolerances. They are constant-initialised and read at each call.

#include <nk/export.h>

extern NK_EXPORT double NK_tol_dist;    ///< Points closer than this coincide: 1e-6.
extern NK_EXPORT double NK_tol_dist2;   ///< Its square.
extern NK_EXPORT double NK_tol_knot;    ///< Knots closer than this are one knot: 1e-10.
extern NK_EXPORT double NK_tol_mach;    ///< The rounding noise of values near 1: 1e-15.
extern NK_EXPORT double NK_tol_mach10;  ///< Ten times that.
extern NK_EXPORT double NK_tol_parall;  ///< Directions are parallel when the cosine of their angle reaches this.

/// `NK_binom[n][k]` is n choose k for n and k below `kSize`, and 0 for k above n.
struct nk_binomials {
    static constexpr int kSize = 64;
    double values[kSize][kSize];

    constexpr const double* operator[](int n) const { return values[n]; }
};
extern NK_EXPORT const nk_binomials NK_binom;
