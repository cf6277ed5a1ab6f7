#pragma once

// Making, copying and freeing curve and surface records. Builders return null for sizes that do not fit, and throw
// `std::bad_alloc` when memory runs out. Deleters clear the caller's pointer and accept null.
// Everything comes from `MA_malloc`, piece by piece, so nodes, control points and knots can be freed singly.

#include <nk/export.h>
#include <nk/records.h>

#include <cstddef>

/// `count` zeros.
NK_EXPORT double* nk_al_dbl(int count);
/// A control point at the origin with weight 1.
NK_EXPORT double* nk_al_cv(int dim);
/// Frees one block of the kernel's, such as a list entry.
NK_EXPORT void nk_dal_mem(void* block, std::size_t bytes = 0);

/// A node that adopts `cv` and `knot`; the neighbours given are linked back to it.
NK_EXPORT nk_cnode* nk_bld_cnd(nk_cnode* next, nk_cnode* prev, double* cv, double* knot);
NK_EXPORT nk_snode* nk_bld_snode(nk_snode* nextU, nk_snode* prevU, nk_snode* nextV, nk_snode* prevV, double* cv,
                                 double* u, double* v);
/// Frees a node and its control point. Its knots and its neighbours are the caller's business.
NK_EXPORT void nk_db_cnd(nk_cnode** node, int dimh = 0);
NK_EXPORT void nk_db_snode(nk_snode** node, int dimh = 0);

/// A spline without nodes, linked into the ring between `prev` and `next`, either of which may be null.
NK_EXPORT nk_spline* nk_bld_bs_won(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat,
                                   int form);
/// A spline with control points at the origin and null knots, to be set before any other use.
NK_EXPORT nk_spline* nk_bld_bs(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat,
                               int form);
/// As `nk_bld_bs`, with the knots 0, 1, ... `spans`, clamped unless periodic. With `ownKnots` every node has a
/// storage to itself, for a caller who is going to write them; otherwise equal knots are joined.
NK_EXPORT nk_spline* nk_bld_bs_kn(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat,
                                  int form, int ownKnots);
/// A spline from spans + degree control points, each followed by its weight when rational, and, with `hasKnots`,
/// spans + 2 degree - 1 knots that do not decrease; otherwise the knots are those of `nk_bld_bs_kn`.
NK_EXPORT nk_spline* nk_bs_data(int dim, int rat, int degree, int spans, int form, int hasKnots, const double* points,
                                const double* knots);
/// As `nk_bs_data`, with `knots` null for uniform ones. `*error`, if given, is non-zero when nothing was built.
NK_EXPORT nk_spline* nk_bs_array(int degree, int spans, int rat, int form, const double* points, int dim,
                                 const double* knots, int* error);
/// A copy outside any ring, or, given `into`, that record refilled.
NK_EXPORT nk_spline* nk_bs_copy(const nk_spline* spline, nk_spline* into = nullptr);
/// Replaces the geometry of `to`, which keeps its place in its ring, by that of `*from`, which is deleted.
NK_EXPORT void nk_bs_transfer(nk_spline* to, nk_spline** from);
/// Unlinks and frees one spline. The `first` and `count` of a curve that held it are the caller's business.
NK_EXPORT void nk_db_bs(nk_spline** spline);
/// Frees a whole ring of splines.
NK_EXPORT void nk_db_bs_loop(nk_spline** spline);

/// A curve without splines.
NK_EXPORT nk_curve* nk_bld_crv(int dim);
/// A curve that adopts the ring of `spline`; null for null.
NK_EXPORT nk_curve* nk_crv_bs(nk_spline* spline);
/// Adopts the ring of `spline` at the curve's end. The pieces need not meet and their knots stay as they are.
NK_EXPORT void nk_crv_app_bs(nk_curve* curve, nk_spline* spline);
NK_EXPORT nk_curve* nk_crv_copy(const nk_curve* curve, nk_curve* into = nullptr);
NK_EXPORT void nk_db_crv(nk_curve** curve);

/// A surface with control points at the origin and the knots 0, 1, ... in both directions, clamped unless periodic.
NK_EXPORT nk_surface* nk_bld_srf(int dim, int type, int degreeU, int degreeV, int spansU, int spansV, int ratU,
                                 int ratV, int formU, int formV);
/// One span on the unit square.
NK_EXPORT nk_surface* nk_bld_srf_Bez(int dim, int type, int degreeU, int degreeV, int ratU, int ratV, int formU,
                                     int formV);
/// As `nk_bs_data`; in `points` u runs fastest.
NK_EXPORT nk_surface* nk_srf_data(int dim, int rat, int degreeU, int degreeV, int spansU, int spansV, int formU,
                                  int formV, int hasKnotsU, int hasKnotsV, const double* points, const double* knotsU,
                                  const double* knotsV);
NK_EXPORT nk_surface* nk_srf_copy(const nk_surface* surface, nk_surface* into = nullptr);
NK_EXPORT void nk_db_srf(nk_surface** surface);

/// An entry that adopts `curve`, linked into the ring between `prev` and `next`.
NK_EXPORT nk_crvs* nk_bld_crvs(nk_crvs* next, nk_crvs* prev, nk_curve* curve);
/// A list that adopts `curve`; empty for null.
NK_EXPORT nk_crvs_list* nk_bld_crvl(nk_curve* curve = nullptr);
NK_EXPORT void nk_crvl_app_crv(nk_crvs_list* list, nk_curve* curve);
/// Frees the list with its curves.
NK_EXPORT void nk_db_crvl(nk_crvs_list** list);

/// A list that adopts `surface`; empty for null.
NK_EXPORT nk_srfs_list* nk_bld_srfl(nk_surface* surface = nullptr);
NK_EXPORT void nk_srfl_app_srf(nk_srfs_list* list, nk_surface* surface);
/// Frees the list with its surfaces.
NK_EXPORT void nk_db_srfl(nk_srfs_list** list);

/// `count` points, read from `points` when given and at the origin otherwise.
NK_EXPORT nk_cp_list* nk_bld_cpl(int dim, int count, const double* points = nullptr);
NK_EXPORT nk_cp_list* nk_cpl_copy(const nk_cp_list* list);
/// Removes each point that lies within `NK_tol_dist` of the one before it. Returns how many.
NK_EXPORT int nk_cpl_rem_dup(nk_cp_list* list);
NK_EXPORT void nk_db_cpl(nk_cp_list** list);

/// A grid of points at the origin.
NK_EXPORT nk_sp_array* nk_bld_spa(int dim, int rows, int columns);
NK_EXPORT void nk_db_spa(nk_sp_array** array);
