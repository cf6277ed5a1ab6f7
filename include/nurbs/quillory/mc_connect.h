#pragma once

// Connecting splines, and the plane of a curve. Integer results are non-zero for success unless said otherwise.
// The two flags and the window normal are process-wide: `cnode_unit_vec` and the functions that find a normal must not
// run on two threads at once.

#include <nk/records.h>
#include <quillory/export.h>

/// While set, the next `cnode_unit_vec` negates its result.
QUILLORY_EXPORT int get_offset_reverse();
QUILLORY_EXPORT void set_offset_reverse(int reverse);
/// While set, `cnode_unit_vec` fails at the end of the chain instead of trying the other way.
QUILLORY_EXPORT int get_unit_vec_retry();
QUILLORY_EXPORT void set_unit_vec_retry(int retry);
/// The three coordinates of the default normal of `curve_plane_normal`, for the caller to write. Zero at first.
QUILLORY_EXPORT double* get_win_norm();

/// Exchanges 0 and 1, 2 and 3, 4 and 5; anything else gives 0.
QUILLORY_EXPORT int switch_traverse_dir(int direction);
/// The next node for direction 0, otherwise the previous one.
QUILLORY_EXPORT nk_cnode* cnode_traverse(const nk_cnode* node, int direction);
/// Whether each of `n` coordinates agrees within `tolerance`.
QUILLORY_EXPORT int same_double_pos(const double* a, const double* b, int n, double tolerance);

/// The unit vector from the node's control point to the next distinct one in `direction`. At the end of the chain it
/// continues the last leg, or goes on over the seam of a periodic spline. Clears both flags.
QUILLORY_EXPORT int cnode_unit_vec(const nk_spline* spline, const nk_cnode* node, int direction, double out[3]);
/// The normal at the first bend of the control polygon from `node` on. A straight curve gets `fallback`, or, when it
/// runs along that, a vector across it. Returns 0, with `fallback`, for a curve without a direction.
QUILLORY_EXPORT int curve_plane_normal_with_default(const nk_spline* spline, const nk_cnode* node, double normal[3],
                                                    const double fallback[3]);
/// The same with the window normal.
QUILLORY_EXPORT int curve_plane_normal(const nk_spline* spline, const nk_cnode* node, double normal[3]);
/// The unit vector normal x tangent at `t`. Without `have_normal`, `normal`, which may be null, receives the curve's.
QUILLORY_EXPORT int Mc_perpendicular(double t, const nk_spline* spline, double out[3], int have_normal,
                                     double normal[3]);

enum Mc_Connect_Status : int {
    MC_CONNECT_BUILT = 1,
    MC_CONNECT_COINCIDENT = 0,  ///< The ends already meet within `get_cfit_tolerance`.
    MC_CONNECT_BAD_INPUT = -2,
    MC_CONNECT_NO_PERPENDICULAR = -3,
    MC_CONNECT_COLLINEAR = -5,
    MC_CONNECT_NO_ARC = -6,
    MC_CONNECT_BAD_SPLINE_RATIO = -9,
    MC_CONNECT_BAD_ARC_RATIO = -10,
    MC_CONNECT_SCALING_FAILED = -11,
};

/// A circular arc from the end of `a` to the start of `b`, of `radius` where the ends allow it, with at least the
/// degree of `a` and its mean speed. Returns an `Mc_Connect_Status`; `*out` is written, for the caller to own, only
/// when the arc is built. `normal` is as for `Mc_perpendicular`.
QUILLORY_EXPORT int Mc_connect_create_arc(const nk_spline* a, const nk_spline* b, nk_spline** out, double radius,
                                          int have_normal, double* normal);
/// Gives both splines the higher degree, and makes both rational if one is.
QUILLORY_EXPORT void mc_connect_make_compat(nk_spline* a, nk_spline* b);

/// Copies the first degree control points of a periodic spline onto the last ones.
QUILLORY_EXPORT void match_periodic_curve_overlap(nk_spline* spline);
/// Copies the last onto the first.
QUILLORY_EXPORT void match_periodic_curve_overlap_back(nk_spline* spline);
/// Copies the first lines onto the last in each periodic direction.
QUILLORY_EXPORT void match_periodic_surface_overlap(nk_surface* surface);
