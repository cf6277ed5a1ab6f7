#include <quillory/ms_evaluate.h>

#include "surface/ms_pow_private.h"

#include <nk/eval.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include <type_traits>

namespace {

/// A polynomial's value and its derivatives by the two local parameters.
struct Jet {
    double value, ds, dt;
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

/// Horner's rule in t on every row of every coefficient set, which leaves polynomials in s.
template <class OrderU, class OrderV>
void reduce(MS_Pow_Grid& grid, const MS_Pow_Patch& patch, double v, OrderU orderU, OrderV orderV) {
    MS_Pow_Grid::Reduced& reduced = grid.reduced;
    if (reduced.patch != &patch) {
        reduced.perU = 1 / (patch.u_end - patch.u_start);
        reduced.perV = 1 / (patch.v_end - patch.v_start);
    }
    const double t = (v - patch.v_start) * reduced.perV;
    for (int k = 0; k < grid.record.ncoord; ++k) {
        for (int a = 0; a < orderU; ++a) {
            const double* row = patch.coef[k]->rows[a];
            double value = row[orderV - 1] * t + row[orderV - 2];
            double slope = row[orderV - 1];
            for (int b = orderV - 3; b >= 0; --b) {
                slope = slope * t + value;
                value = value * t + row[b];
            }
            reduced.value[k][a] = value;
            reduced.slope[k][a] = slope;
        }
    }
    reduced.patch = &patch;
    reduced.t = t;
}

/// The patch reduced at v: kept from the previous point where it was the same patch at the same t.
template <class OrderU, class OrderV>
inline const MS_Pow_Grid::Reduced* reducedAt(MS_Pow_Grid& grid, const MS_Pow_Patch& patch, double v, OrderU orderU,
                                             OrderV orderV) {
    if (patch.u_end - patch.u_start <= NK_tol_knot || patch.v_end - patch.v_start <= NK_tol_knot) return nullptr;
    const MS_Pow_Grid::Reduced& reduced = grid.reduced;
    if (reduced.patch != &patch || (v - patch.v_start) * reduced.perV != reduced.t)
        reduce(grid, patch, v, orderU, orderV);
    return &reduced;
}

/// Horner's rule in s on a reduced coefficient set.
template <class OrderU>
inline Jet alongS(const double* value, const double* slope, OrderU orderU, double s) {
    const int top = orderU - 1;
    Jet sum{value[top] * s + value[top - 1], value[top], slope[top] * s + slope[top - 1]};
    for (int a = top - 2; a >= 0; --a) sum = {sum.value * s + value[a], sum.ds * s + sum.value, sum.dt * s + slope[a]};
    return sum;
}

/// `OrderU` and `OrderV` are ints, or integral constants with which the loops unroll.
template <bool kDerivatives, class OrderU, class OrderV>
bool evaluatePatch(MS_Pow_Grid& grid, const MS_Pow_Patch& patch, double u, double v, double* P, double* Pu, double* Pv,
                   OrderU orderU, OrderV orderV) {
    const MS_Pow_Grid::Reduced* reduced = reducedAt(grid, patch, v, orderU, orderV);
    if (!reduced) return false;
    const double s = (u - patch.u_start) * reduced->perU;
    const auto coordinate = [&](int k) { return alongS(reduced->value[k], reduced->slope[k], orderU, s); };

    const int dim = grid.record.dim;
    const bool rational = grid.record.ncoord != dim;
    const Jet weight = rational ? coordinate(dim) : Jet{1, 0, 0};
    if (weight.value == 0.0) return false;
    const double reciprocal = rational ? 1 / weight.value : 1;
    for (int k = 0; k < dim; ++k) {
        Jet jet = coordinate(k);
        if (rational) {
            jet.value *= reciprocal;
            jet.ds = (jet.ds - weight.ds * jet.value) * reciprocal;
            jet.dt = (jet.dt - weight.dt * jet.value) * reciprocal;
        }
        P[k] = jet.value;
        if constexpr (kDerivatives) {
            Pu[k] = jet.ds * reduced->perU;
            Pv[k] = jet.dt * reduced->perV;
        }
    }
    return true;
}

/// False, with nothing written, where the grid cannot serve the point.
template <bool kDerivatives>
bool evaluateGrid(double u, double v, const nk_surface& srf, void* powmatrix, double* P, double* Pu, double* Pv) {
    auto* grid = static_cast<MS_Pow_Matrix*>(powmatrix);
    if (!grid || grid->order_u < 2 || grid->order_v < 2 || grid->order_u > NK_MAX_DEGREE + 1 ||
        grid->order_v > NK_MAX_DEGREE + 1)
        return false;
    u = intoDomain(u, *srf.first->u, *srf.last->u, srf.formU);
    v = intoDomain(v, *srf.first->v, *srf.last->v, srf.formV);
    const MS_Pow_Patch* patch = MS_pow_matrix_find_patch(u, v, grid);
    if (!patch) return false;
    using Four = std::integral_constant<int, 4>;
    if (grid->order_u == 4 && grid->order_v == 4)
        return evaluatePatch<kDerivatives>(fullGrid(*grid), *patch, u, v, P, Pu, Pv, Four{}, Four{});
    return evaluatePatch<kDerivatives>(fullGrid(*grid), *patch, u, v, P, Pu, Pv, grid->order_u, grid->order_v);
}

}  // namespace

int MS_evaluate_0(double u, double v, const nk_surface* srf, double* P, void* powmatrix) {
    if (!hasDomain(srf) || !P) return 0;
    return evaluateGrid<false>(u, v, *srf, powmatrix, P, nullptr, nullptr) ? 1 : nk_eval_srf_0(u, v, srf, P);
}

int MS_evaluate_1(double u, double v, const nk_surface* srf, double* P, double* Pu, double* Pv, void* powmatrix) {
    if (!hasDomain(srf) || !P || !Pu || !Pv) return 0;
    return evaluateGrid<true>(u, v, *srf, powmatrix, P, Pu, Pv) ? 1 : nk_eval_srf_1(u, v, srf, P, Pu, Pv);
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
