#pragma once

// Lines, arcs, planes and the surfaces swept from a curve. The caller owns each record; null means no such shape.

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk {

NK_EXPORT Spline line(const Vec3& from, const Vec3& to, Interval domain = {0, 1}, int dim = 3);
/// The exact quadratic arc centre + cos(a) x + sin(a) y for a from 0 to `sweep` radians, in equal pieces of at most a
/// quarter turn with the knots 0, 1, 1, 2, 2, ... It is circular when `x` and `y` are perpendicular radii.
NK_EXPORT Spline arc(const Vec3& centre, const Vec3& x, const Vec3& y, double sweep);
/// u runs along the curve, v over `range` from it to its copy moved by `offset`.
NK_EXPORT Surface extruded(const Spline& curve, const Vec3& offset, Interval range = {0, 1});
/// u runs anticlockwise about the axis through `origin`, with the knots of `arc`, and v along the profile.
NK_EXPORT Surface revolved(const Spline& profile, const Vec3& origin, const Vec3& axis, double sweep = 2 * kPi);

}  // namespace nk

/// The segment from `from` at the parameter `start` to `to` at `end`.
NK_EXPORT nk_spline* nk_bs_line_t2pt(double start, double end, const double* from, const double* to, int dim);
NK_EXPORT nk_curve* nk_crv_line_t2pt(double start, double end, const double* from, const double* to, int dim);
/// Over [0, 1].
NK_EXPORT nk_curve* nk_crv_line_2pt(const double* from, const double* to, int dim);

/// The circular arc from `a` through `b` to `c`, in two or three dimensions.
NK_EXPORT nk_spline* nk_bs_carc_3pt(const double* a, const double* b, const double* c, int dim);
/// The arc between two angles in radians, at most a full turn apart, measured anticlockwise about `normal` from the
/// direction in which the point `start` lies from the centre.
NK_EXPORT nk_spline* nk_bs_carc_ang(const double* centre, const double* normal, double radius, const double* start,
                                    double from, double to, int dim);

/// The parallelogram on the unit square with these corners at (0, 0), (1, 0) and (0, 1).
NK_EXPORT nk_surface* nk_srf_pln(const double* origin, const double* cornerU, const double* cornerV);
/// The spline swept by `length` along `direction`: u runs along it and keeps its form, v over [start, end].
NK_EXPORT nk_surface* nk_srf_extr_bs(const nk_spline* spline, const double* direction, double length, double start,
                                     double end);
