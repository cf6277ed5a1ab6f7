#pragma once

#include <nk/export.h>
#include <nk/records.h>

/// One hit in a ring that the caller owns.
struct nk_rsxd {
    nk_rsxd* next = nullptr;
    nk_rsxd* prev = nullptr;
    double t = 0;  ///< The hit is at origin + t direction.
    double uv[2] = {};
};

/// The spatial tree of one surface as it was when the tree was made.
struct nk_spa_tr;

/// Finds where a ray, or with `bothWays` its whole line, comes within `tolerance` of a surface, as
/// `nk::SurfaceIntersector` does. `*hits` becomes a new ring in the order of t, or null without a hit.
///
/// Where `tree` is given, `*tree` starts as null and keeps the prepared surface for later calls; delete it when the
/// surface changes. Returns 0 on success, also without a hit.
NK_EXPORT int nk_x_ray_srf_eps(const double* origin, const double* direction, const nk_surface* surface, int bothWays,
                               double tolerance, nk_spa_tr** tree, nk_rsxd** hits);

/// Each accepts null and clears the pointer.
NK_EXPORT void nk_spa_tr_del(nk_spa_tr** tree);
NK_EXPORT void nk_db_rsxd(nk_rsxd** hits);
