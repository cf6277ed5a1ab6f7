#pragma once

// Evaluating records in place. Nothing is allocated, and threads may share a record that nobody edits.
// Results have the object's dimension, and any of them may be null. A parameter outside the domain wraps in a periodic
// direction and otherwise continues the end span. Mind the polarity: the two families differ.

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>

#include <optional>

// Non-zero is success.

/// `derivatives[k]` receives derivative k, for k from 0 to `order`, which is at most 3.
NK_EXPORT int nk_eval_bs(double t, int order, const nk_spline* spline, double* const* derivatives);
NK_EXPORT int nk_eval_bs_0(double t, const nk_spline* spline, double* point);
NK_EXPORT int nk_eval_bs_1(double t, const nk_spline* spline, double* point, double* d1);
/// The start point when `atEnd` is 0, otherwise the end point.
NK_EXPORT int nk_set_pt_soe_bs(const nk_spline* spline, int atEnd, double* point);

NK_EXPORT int nk_eval_srf_0(double u, double v, const nk_surface* surface, double* point);
NK_EXPORT int nk_eval_srf_1(double u, double v, const nk_surface* surface, double* point, double* su, double* sv);
NK_EXPORT int nk_eval_srf_2(double u, double v, const nk_surface* surface, double* point, double* su, double* sv,
                            double* suu, double* suv, double* svv);
/// With the unit normal in three coordinates; at a pole it is the limit from inside the domain.
NK_EXPORT int nk_eval_srf_0_n(double u, double v, const nk_surface* surface, double* point, double* normal);
NK_EXPORT int nk_eval_srf_1_n(double u, double v, const nk_surface* surface, double* point, double* su, double* sv,
                              double* normal);
/// The point and the derivative along `duv`, taken at a knot line on the side that `duv` points to.
NK_EXPORT int nk_srf_duv_map_dV(const nk_surface* surface, double u, double v, const double* duv, double* point,
                                double* derivative);

// Zero is success, -1 failure.

/// `curve` is a spline or a curve; of a curve, the first spline that holds `t` is evaluated.
NK_EXPORT int nk_eval1_0(double t, const nk_ob* curve, double* point);
NK_EXPORT int nk_eval1_1(double t, const nk_ob* curve, double* point, double* d1);
NK_EXPORT int nk_eval1_2(double t, const nk_ob* curve, double* point, double* d1, double* d2);
/// As `nk_eval1_2`, from the left at a knot.
NK_EXPORT int nk_evalb1_2(double t, const nk_ob* curve, double* point, double* d1, double* d2);

/// `surface` is a surface or a face.
NK_EXPORT int nk_eval2_0(double u, double v, const nk_ob* surface, double* point);
NK_EXPORT int nk_eval2_1(double u, double v, const nk_ob* surface, double* point, double* su, double* sv);
NK_EXPORT int nk_eval2_2(double u, double v, const nk_ob* surface, double* point, double* su, double* sv, double* suu,
                         double* suv, double* svv);
NK_EXPORT int nk_eval2_0normal(double u, double v, const nk_ob* surface, double* point, double* normal);
/// The normal at the nearest parameters of the domain: of unit length with `unit`, otherwise Su x Sv.
NK_EXPORT int nk_eval2_normal(double u, double v, const nk_ob* surface, int unit, double* normal);

/// Makes the node that starts the non-empty span holding `t` current, and returns it; null when there is no span.
NK_EXPORT nk_cnode* nk_find_cnode(const nk_spline* spline, double t);
NK_EXPORT nk_snode* nk_find_snode(const nk_surface* surface, double u, double v);

namespace nk {

/// The first three coordinates of a spline or curve, with derivatives up to `order`, at most 3.
NK_EXPORT std::optional<CurvePoint> evaluateCurve(const nk_ob* curve, double t, int order = 0,
                                                  Limit limit = Limit::FromRight);
/// The same of a surface or face, up to order 2.
NK_EXPORT std::optional<SurfacePoint> evaluateSurface(const nk_ob* surface, Vec2 uv, int order = 0);

/// The surface itself, or the surface of a face; null for anything else.
NK_EXPORT const nk_surface* surfaceOf(const nk_ob* object);

}  // namespace nk
