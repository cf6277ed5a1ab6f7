#pragma once

// Moving the control points of one spline or surface to meet conditions, some exactly and the rest by least squares.
// Open a system, hold or tie control points, call `nk_mvls_fix`, add conditions, solve and delete it.
//
// `object` is the index of the object in the system, always 0. `at` is t, or u and v. Points and vectors have the
// object's dimension. Weights of a rational object stay. A call that fails sets `*error`, if given, to non-zero; one
// that succeeds leaves it, so that one word can gather a whole run.

#include <nk/export.h>
#include <nk/records.h>

struct nk_mvls;

/// With `absolute`, smoothing acts on the shape itself; without, on its displacement from the present one.
/// The object's knots must stay as they are until the system is deleted.
NK_EXPORT nk_mvls* nk_mvls_ob(nk_ob* splineOrSurface, int absolute, int* error = nullptr);
NK_EXPORT void nk_mvls_db(nk_mvls** system, int* error = nullptr);

/// Holds the control point with this index, or with these two on a surface.
NK_EXPORT void nk_mvls_con_mx(nk_mvls* system, int object, const int* index, int* error);
/// Holds that many lines of control points at both ends of u and at both ends of v.
NK_EXPORT void nk_mvls_con_srf_bnd_1(nk_mvls* system, int object, int linesU, int linesV, int* error);
/// Ties the overlapping control points of a periodic direction: 0 for u or a spline, 1 for v.
NK_EXPORT void nk_mvls_eq_per(nk_mvls* system, int object, int direction, int* error);
/// Ends the holding and tying.
NK_EXPORT void nk_mvls_fix(nk_mvls* system, int* error = nullptr);

/// The object passes exactly through `point`.
NK_EXPORT void nk_mvls_at_pt_h(nk_mvls* system, const double* point, int object, const double* at, int* error);
/// The squared distance from `point` counts with `weight`.
NK_EXPORT void nk_mvls_at_pt_s(nk_mvls* system, const double* point, int object, const double* at, double weight,
                               int* error);
/// The derivative is exactly parallel to `scale` times `direction`; its length is free.
/// `orders` is the order of the derivative in t, or in u and in v, at most 1 in all.
NK_EXPORT void nk_mvls_hc_dp(nk_mvls* system, double scale, const double* direction, int object, const double* at,
                             const int* orders, int* error);
/// The square of the derivative's part across `direction` counts with `weight`.
NK_EXPORT void nk_mvls_parallel_s(nk_mvls* system, const double* direction, int object, const double* at,
                                  const int* orders, double weight, int* error);

/// Smoothing is measured against the fitted points and directions, whose squared distances count as their mean,
/// weighted by their weights, and each smoothing term counts as its mean too. So a weight means the same however many
/// samples or control points there are, and, both sides being squared lengths, in any unit of length. It acts on the
/// solve, after all the conditions are in. Without soft conditions the smoothing terms only weigh against each other.
///
/// The squared differences of order `kind`, 1 to 3, of the control polygon count with `weight`: their mean, over
/// differences scaled to unit length, counts `weight` / 1000 as much as the mean squared distance. A weight of 1 thus
/// damps the wiggles the samples leave undetermined without flattening a curved, well-sampled shape; 1000 makes the
/// polygon's roughness as costly as the misfit. The points of a rational object enter multiplied by their weights, so
/// that a conic's polygon counts as smooth, and measured from the mean of the control points, so that where the object
/// lies does not count. On a surface `directions` is 0 for both, 1 for u and 2 for v.
NK_EXPORT void nk_mvls_haze_pgon(nk_mvls* system, int object, double weight, int kind, int directions, int* error);
/// The bending energy over the domain scaled to unit size counts `weight` times as much as the mean squared distance.
/// Both take either kind of object.
NK_EXPORT void nk_haze_bs_smooth(nk_mvls* system, int object, double weight, int* error);
NK_EXPORT void nk_haze_srf_smooth(nk_mvls* system, int object, double weight, int* error);

/// Writes the solution into the object. When the conditions do not determine one, it fails and the object stays.
NK_EXPORT void nk_mvls_solve(nk_mvls* system, int* error);
