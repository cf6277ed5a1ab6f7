#pragma once

// Twice differentiable cubics through points, with a knot at each point.

#include <nk/Spline.h>
#include <nk/Surface.h>

/// What holds at an end of an open cubic.
enum nk_end_condition : int {
    NK_END_NATURAL = 0,    ///< No second derivative.
    NK_END_PARABOLIC = 1,  ///< No third derivative in the end span.
    NK_END_GIVEN = 2,      ///< The first derivative is given.
    NK_END_ESTIMATED = 3,  ///< The first derivative is that of the parabola through the three end points.
};

/// The step from one knot to the next, which is not normalised. Any other value means the chord.
enum nk_knot_spacing : int { NK_STEP_CHORD = 0, NK_STEP_UNIFORM = 1, NK_STEP_ROOT_CHORD = 2 };

namespace nk {

struct EndCondition {
    int kind = NK_END_ESTIMATED;
    const double* derivative = nullptr;  ///< For `NK_END_GIVEN`; without it the end is estimated.
};

/// Parameters from 0 on for points of `dim` values each.
NK_EXPORT std::vector<double> parametersOf(std::span<const double> points, int dim, int spacing);
/// Not `valid()` unless there are two or more points and the parameters increase.
NK_EXPORT Spline interpolateCubic(std::span<const double> parameters, std::span<const double> points, int dim,
                                  EndCondition start = {}, EndCondition end = {});
/// The last point only closes the period: the first stands in for it.
NK_EXPORT Spline interpolatePeriodicCubic(std::span<const double> parameters, std::span<const double> points, int dim);
/// The surface through `sections`, which are made compatible: u runs along them, and v is cubic with section k at
/// `parameters[k]`. With `periodic` the last section repeats the first.
NK_EXPORT Surface skinned(std::vector<Spline> sections, std::span<const double> parameters, bool periodic = false);

}  // namespace nk

/// Null for fewer than two points, or when a knot step is zero.
NK_EXPORT nk_spline* nk_bs_cub_intp_cpl(const nk_cp_list* points, const double* startDerivative, int startCondition,
                                        const double* endDerivative, int endCondition, int spacing);
/// With chord steps. `*error`, if given, is non-zero on failure.
NK_EXPORT nk_spline* nk_bs_cub_intp(const nk_cp_list* points, const double* startDerivative, int startCondition,
                                    const double* endDerivative, int endCondition, int* error);
/// A periodic spline; the list's last point repeats its first.
NK_EXPORT nk_spline* nk_bsp_cub_intp_cpl(const nk_cp_list* points, int spacing);
/// Gives the spline one knot for each of the first spans + 1 points, clamped unless its form is periodic.
/// Returns 0, changing nothing, when the points are too few.
NK_EXPORT int nk_set_bs_kn(nk_spline* spline, const nk_cp_list* points, int spacing);
