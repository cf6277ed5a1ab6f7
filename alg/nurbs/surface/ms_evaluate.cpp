#include <quillory/ms_evaluate.h>

#include "surface/ms_pow_private.h"

#include <nk/Lanes.h>
#include <nk/eval.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <cstring>
#include <type_traits>

namespace {

/// A polynomial's value and its derivatives by the two local parameters, for two coordinates at once.
struct Jets {
    nk::Lanes value, ds, dt;
};

bool hasDomain(const nk_surface* srf) {
    return srf && srf->first && srf->last && srf->first->u && srf->first->v && srf->last->u && srf->last->v;
}

/// Wraps or snaps a parameter that lies outside [start, end]; one that lies further out of an open direction stays
/// outside.
double wrapOrSnap(double x, double start, double end, int form) {
    if (form != NK_PERIODIC) return Mc_snap_value(x, start, end);
    const double wrapped = nk_fn_rmod(x, start, end);
    return wrapped == start && x >= end ? end : wrapped;
}

inline double intoDomain(double x, double start, double end, int form) {
    return x >= start && x <= end ? x : wrapOrSnap(x, start, end, form);
}

/// Horner's rule in t on every row of every coefficient set, which leaves polynomials in s; false for a patch of no
/// extent.
template <class OrderU, class OrderV>
bool reduce(MS_Pow_Grid& grid, const MS_Pow_Patch& patch, double v, OrderU orderU, OrderV orderV) {
    MS_Pow_Grid::Reduced& reduced = grid.reduced;
    if (reduced.patch != &patch) {
        if (patch.u_end - patch.u_start <= NK_tol_knot || patch.v_end - patch.v_start <= NK_tol_knot) return false;
        reduced.perU = 1 / (patch.u_end - patch.u_start);
        reduced.perV = 1 / (patch.v_end - patch.v_start);
    }
    const double t = (v - patch.v_start) * reduced.perV;
    for (int a = 0; a < orderU; ++a)
        for (int k = 0; k < 4; ++k) {
            if (k >= grid.record.ncoord) {
                reduced.value[a][k] = reduced.slope[a][k] = 0;
                continue;
            }
            const double* row = patch.coef[k]->rows[a];
            double value = row[orderV - 1] * t + row[orderV - 2];
            double slope = row[orderV - 1];
            for (int b = orderV - 3; b >= 0; --b) {
                slope = slope * t + value;
                value = value * t + row[b];
            }
            reduced.value[a][k] = value;
            reduced.slope[a][k] = slope;
        }
    reduced.patch = &patch;
    reduced.v = v;
    return true;
}

/// Horner's rule in s on a reduced coefficient set, for coordinates `pair` * 2 and the next.
template <class OrderU>
inline Jets alongS(const MS_Pow_Grid::Reduced& reduced, int pair, OrderU orderU, double s) {
    const auto value = [&](int a) { return nk::loadLanes(reduced.value[a] + 2 * pair); };
    const auto slope = [&](int a) { return nk::loadLanes(reduced.slope[a] + 2 * pair); };
    const int top = orderU - 1;
    Jets sum{value(top) * s + value(top - 1), value(top), slope(top) * s + slope(top - 1)};
    for (int a = top - 2; a >= 0; --a) sum = {sum.value * s + value(a), sum.ds * s + sum.value, sum.dt * s + slope(a)};
    return sum;
}

/// The point from the patch that the grid holds reduced. `OrderU` and `Dim` are ints, or integral constants with which
/// the loops unroll.
template <bool kDerivatives, class OrderU, class Dim>
[[gnu::always_inline]] inline bool evaluateReduced(const MS_Pow_Grid& grid, const MS_Pow_Patch& patch, double u,
                                                   double* P, double* Pu, double* Pv, OrderU orderU, Dim dim) {
    const MS_Pow_Grid::Reduced* reduced = &grid.reduced;
    const double s = (u - patch.u_start) * reduced->perU;
    Jets xy = alongS(*reduced, 0, orderU, s), zw = alongS(*reduced, 1, orderU, s);
    const auto coordinate = [&](nk::Lanes Jets::*part, int k) { return ((k < 2 ? xy : zw).*part)[k % 2]; };

    if (grid.record.ncoord != dim) {
        const double weight = coordinate(&Jets::value, dim), weightDs = coordinate(&Jets::ds, dim),
                     weightDt = coordinate(&Jets::dt, dim);
        if (weight == 0.0) return false;
        const double reciprocal = 1 / weight;
        const auto divide = [&](Jets& jets) {
            jets.value *= reciprocal;
            jets.ds = (jets.ds - weightDs * jets.value) * reciprocal;
            jets.dt = (jets.dt - weightDt * jets.value) * reciprocal;
        };
        divide(xy);
        divide(zw);
    }
    const auto store = [dim](double* to, nk::Lanes first, nk::Lanes second) {
        if (dim >= 2)
            std::memcpy(to, &first, sizeof first);
        else
            to[0] = first[0];
        if (dim >= 3) to[2] = second[0];
    };
    store(P, xy.value, zw.value);
    if constexpr (kDerivatives) {
        store(Pu, xy.ds * reduced->perU, zw.ds * reduced->perU);
        store(Pv, xy.dt * reduced->perV, zw.dt * reduced->perV);
    }
    return true;
}

/// Calls `evaluate(orderU, orderV, dim)` with those of the grid, as constants for the usual bicubic in space; false
/// for a grid that cannot serve.
template <class Evaluate>
inline bool withGridConstants(const MS_Pow_Matrix& grid, Evaluate&& evaluate) {
    using Three = std::integral_constant<int, 3>;
    using Four = std::integral_constant<int, 4>;
    if (grid.order_u == 4 && grid.order_v == 4 && grid.dim == 3) return evaluate(Four{}, Four{}, Three{});
    if (grid.order_u < 2 || grid.order_v < 2 || grid.order_u > NK_MAX_DEGREE + 1 || grid.order_v > NK_MAX_DEGREE + 1 ||
        grid.dim < 1 || grid.dim > 3 || grid.ncoord < grid.dim || grid.ncoord > grid.dim + 1)
        return false;
    return evaluate(grid.order_u, grid.order_v, grid.dim);
}

/// Most points lie in the patch of the previous one, which is still reduced at their v. Such a point lies in the
/// domain, and that patch is the one that the search would find. This calls nothing, so that the usual case costs
/// little.
template <bool kDerivatives>
inline bool evaluateInReducedPatch(void* powmatrix, double u, double v, double* P, double* Pu, double* Pv) {
    auto* grid = static_cast<MS_Pow_Matrix*>(powmatrix);
    if (!grid) return false;
    const MS_Pow_Grid& full = fullGrid(*grid);
    const MS_Pow_Patch* patch = grid->current;
    if (!patch || patch != full.reduced.patch || v != full.reduced.v || !(u >= patch->u_start && u <= patch->u_end))
        return false;
    return withGridConstants(*grid, [&](auto orderU, auto, auto dim) {
        return evaluateReduced<kDerivatives>(full, *patch, u, P, Pu, Pv, orderU, dim);
    });
}

/// The point from the patch that a search of the grid finds, reduced there if it is not yet; else from the surface.
template <bool kDerivatives>
[[gnu::noinline]] int evaluateBySearch(double u, double v, const nk_surface& srf, void* powmatrix, double* P,
                                       double* Pu, double* Pv) {
    auto* grid = static_cast<MS_Pow_Matrix*>(powmatrix);
    const bool served = grid && withGridConstants(*grid, [&](auto orderU, auto orderV, auto dim) {
                            const double inU = intoDomain(u, *srf.first->u, *srf.last->u, srf.formU);
                            const double inV = intoDomain(v, *srf.first->v, *srf.last->v, srf.formV);
                            const MS_Pow_Patch* patch = MS_pow_matrix_find_patch(inU, inV, grid);
                            if (!patch) return false;
                            MS_Pow_Grid& full = fullGrid(*grid);
                            const bool reduced = full.reduced.patch == patch && full.reduced.v == inV;
                            return (reduced || reduce(full, *patch, inV, orderU, orderV)) &&
                                   evaluateReduced<kDerivatives>(full, *patch, inU, P, Pu, Pv, orderU, dim);
                        });
    if (served) return 1;
    if constexpr (kDerivatives)
        return nk_eval_srf_1(u, v, &srf, P, Pu, Pv);
    else
        return nk_eval_srf_0(u, v, &srf, P);
}

}  // namespace

int MS_evaluate_0(double u, double v, const nk_surface* srf, double* P, void* powmatrix) {
    if (!hasDomain(srf) || !P) return 0;
    if (evaluateInReducedPatch<false>(powmatrix, u, v, P, nullptr, nullptr)) return 1;
    return evaluateBySearch<false>(u, v, *srf, powmatrix, P, nullptr, nullptr);
}

int MS_evaluate_1(double u, double v, const nk_surface* srf, double* P, double* Pu, double* Pv, void* powmatrix) {
    if (!hasDomain(srf) || !P || !Pu || !Pv) return 0;
    if (evaluateInReducedPatch<true>(powmatrix, u, v, P, Pu, Pv)) return 1;
    return evaluateBySearch<true>(u, v, *srf, powmatrix, P, Pu, Pv);
}

int MS_evaluate_2(double u, double v, const nk_surface* srf, double* P, double* Pu, double* Pv, double* Puu,
                  double* Puv, double* Pvv, void*) {
    return hasDomain(srf) ? nk_eval_srf_2(u, v, srf, P, Pu, Pv, Puu, Puv, Pvv) : 0;
}

double Mc_snap_value(double x, double lo, double hi) {
    if (x < lo && x > lo - NK_tol_knot) return lo;
    if (x > hi && x < hi + NK_tol_knot) return hi;
    return x;
}
