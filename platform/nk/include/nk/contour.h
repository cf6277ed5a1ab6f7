#pragma once

// Plane sections of surfaces.
//
// Every branch is found, however small its loop. A line of constant parameter that lies in the plane, such as a seam, a
// side or the line along which a cylinder touches, is given exactly. A plane that touches along a curve gives that
// curve once; isolated points and regions that lie in the plane give nothing but the region's inner borders. Curves end
// at seams and where they cross each other. A tolerance that is not positive means `NK_tol_dist`.
//
// `*error`, if given, is non-zero on failure: a malformed surface, a weight that is not positive, a zero normal, or a
// contact too flat to resolve.

#include <nk/export.h>
#include <nk/records.h>

/// A new list of curves of one spline each, within `tolerance` of the section; null when there are none.
NK_EXPORT nk_crvs_list* nk_srf_contour(const nk_surface* surface, const double* point, const double* normal,
                                       double tolerance, int* error);

/// The same in the surface's parameters, with images within a quarter of the tolerance. As a face may be trimmed to
/// either side of a seam, a seam whose sides are closer than `NK_tol_dist` is given on both.
NK_EXPORT nk_crvs_list* nk_srf_contour_2crv(const nk_surface* surface, const double* point, const double* normal,
                                            double tolerance, int* error);

/// A new curve of one spline within half of `tolerance` of the image of a parameter curve, over the same domain; exact
/// for a straight line of constant u or v. Null on failure.
NK_EXPORT nk_curve* nk_crv_fit_bs_uv(const nk_spline* pcurve, const nk_surface* surface, double tolerance, int* error);

/// A new square in the plane that covers all of it that lies in `box`, which may be flat or a point.
/// Null without a box or for a zero normal.
NK_EXPORT nk_surface* nk_srf_ipl(const double* point, const double* normal, const nk_bounds* box);
