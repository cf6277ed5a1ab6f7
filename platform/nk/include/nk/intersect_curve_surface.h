#pragma once

#include <nk/SurfaceIntersector.h>

/// One intersection in the ring that a header owns.
struct nk_csxd : nk::SurfaceHit {
    nk_csxd* next = nullptr;
    nk_csxd* prev = nullptr;
};

/// A curve and a surface, which stay the caller's, and their intersections. `nk_delete` frees it too.
struct nk_csxh : nk_result {
    const nk_curve* curve = nullptr;
    const nk_surface* surface = nullptr;
    double tolerance = 0;
    nk_csxd* first = nullptr;
};

/// A header that adopts the ring `found`, if any; null without a curve or a surface.
NK_EXPORT nk_csxh* nk_bld_csxh_eps(const nk_curve* curve, const nk_surface* surface, double tolerance, nk_csxd* found);

/// Replaces the header's ring by the hits that `nk::SurfaceIntersector` finds, and returns their number.
/// `*error`, if given, is non-zero when the curve or the surface is malformed or has a weight that is not positive.
NK_EXPORT int nk_x_crv_srf_eps(nk_csxh* header, int* error);

/// Each frees a whole ring, or a header with its ring; accepts null and clears the pointer.
NK_EXPORT void nk_db_csxd_eps(nk_csxd** first);
NK_EXPORT void nk_db_csxh_eps(nk_csxh** header);
