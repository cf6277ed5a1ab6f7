#include <quillory/ms_evaluate.h>

#include "surface/ms_pow_private.h"

#include <nk/eval.h>
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

namespace {

/// A polynomial's value and its derivatives by the two local parameters.
struct Jet {
    double value, ds, dt;
};

bool hasDomain(const nk_surface* srf) {
    return srf && srf->first && srf->last && srf->first->u && srf->first->v && srf->last->u && srf->last->v;
}

/// Wraps or snaps a parameter into [start, end]; one that lies further out of an open direction stays outside.
double intoDomain(double x, double start, double end, int form) {
    if (x >= start && x <= end) return x;
    if (form != NK_PERIODIC) return Mc_snap_value(x, start, end);
    const double wrapped = nk_fn_rmod(x, start, end);
    return wrapped == start && x >= end ? end : wrapped;
}

/// Horner's rule in both parameters. Constant orders let the compiler unroll it.
inline Jet evaluatePolynomial(const double* coefficients, int orderU, int orderV, double s, double t) {
    const auto alongT = [&](int a) {
        const double* row = coefficients + a * orderV;
        Jet jet{row[orderV - 1] * t + row[orderV - 2], 0, row[orderV - 1]};
        for (int b = orderV - 3; b >= 0; --b) {
            jet.dt = jet.dt * t + jet.value;
            jet.value = jet.value * t + row[b];
        }
        return jet;
    };
    const auto step = [s](const Jet& higher, double ds, const Jet& row) {
        return Jet{higher.value * s + row.value, ds, higher.dt * s + row.dt};
    };
    const Jet top = alongT(orderU - 1);
    Jet sum = step(top, top.value, alongT(orderU - 2));
    for (int a = orderU - 3; a >= 0; --a) sum = step(sum, sum.ds * s + sum.value, alongT(a));
    return sum;
}

template <bool kDerivatives, bool kBicubic>
bool evaluatePatch(const MS_Pow_Matrix& grid, const MS_Pow_Patch& patch, double u, double v, double* P, double* Pu,
                   double* Pv) {
    const double lengthU = patch.u_end - patch.u_start;
    const double lengthV = patch.v_end - patch.v_start;
    if (lengthU <= NK_tol_knot || lengthV <= NK_tol_knot) return false;
    const double perU = 1 / lengthU;
    const double perV = 1 / lengthV;
    const double s = (u - patch.u_start) * perU;
    const double t = (v - patch.v_start) * perV;
    const auto coordinate = [&](int k) {
        return evaluatePolynomial(patch.coef[k]->rows[0], kBicubic ? 4 : grid.order_u, kBicubic ? 4 : grid.order_v, s,
                                  t);
    };

    const bool rational = grid.ncoord != grid.dim;
    const Jet weight = rational ? coordinate(grid.dim) : Jet{1, 0, 0};
    if (weight.value == 0.0) return false;
    const double reciprocal = rational ? 1 / weight.value : 1;
    for (int k = 0; k < grid.dim; ++k) {
        Jet jet = coordinate(k);
        if (rational) {
            jet.value *= reciprocal;
            jet.ds = (jet.ds - weight.ds * jet.value) * reciprocal;
            jet.dt = (jet.dt - weight.dt * jet.value) * reciprocal;
        }
        P[k] = jet.value;
        if constexpr (kDerivatives) {
            Pu[k] = jet.ds * perU;
            Pv[k] = jet.dt * perV;
        }
    }
    return true;
}

/// False, with nothing written, where the grid cannot serve the point.
template <bool kDerivatives>
bool evaluateGrid(double u, double v, const nk_surface& srf, void* powmatrix, double* P, double* Pu, double* Pv) {
    auto* grid = static_cast<MS_Pow_Matrix*>(powmatrix);
    if (!grid || grid->order_u < 2 || grid->order_v < 2) return false;
    u = intoDomain(u, *srf.first->u, *srf.last->u, srf.formU);
    v = intoDomain(v, *srf.first->v, *srf.last->v, srf.formV);
    const MS_Pow_Patch* patch = MS_pow_matrix_find_patch(u, v, grid);
    if (!patch) return false;
    if (grid->order_u == 4 && grid->order_v == 4)
        return evaluatePatch<kDerivatives, true>(*grid, *patch, u, v, P, Pu, Pv);
    return evaluatePatch<kDerivatives, false>(*grid, *patch, u, v, P, Pu, Pv);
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
