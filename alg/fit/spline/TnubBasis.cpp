/*
 * Evaluates B-spline basis functions and carries knots between a basis and nk splines or surfaces.
 * Both setBasis forms go through takeOver, while the fillBasis forms write to a node only if its
 * periodicity matches. realEvaluate and allEvaluate each lead to a helpEvaluate, and the one for
 * several derivatives calls the other once per derivative.
 */
#include <quillory/TsplineBasis.h>

#include "negligible.h"
#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <nk/nodes.h>
#include <quillory/nk_converters.h>

namespace {

/// The recurrences take a term over an empty knot interval for zero.
double over(double value, double width) { return fit::isNegligible(width) ? 0 : value / width; }

const nk::Axis& axisOf(int isU) { return isU ? nk::kAxisU : nk::kAxisV; }

bool agreesWithForm(const TsplineBasis& basis, int form) { return (basis.isPeriodic() != 0) == (form == NK_PERIODIC); }

template <class ReadKnots>
int takeOver(TnubBasis& basis, int degree, int spans, int form, ReadKnots readKnots) {
    // Degree 3 with 5 spans gives 8 functions of order 4. The knots are read into this fresh basis
    // first, so a failed read leaves the target as it was.
    TnubBasis fresh(std::max(spans + degree, 0), degree + 1, form == NK_PERIODIC);
    DoubleVec knots = fresh.knotVec();
    if (!readKnots(&knots)) return 0;
    basis.reference(fresh);
    return 1;
}

}  // namespace

// The caller owns the result. A plain copy still shares storage, so deepenShallowCopy has to
// follow.
TsplineBasis* TnubBasis::copy() const {
    auto result = std::make_unique<TnubBasis>(*this);
    result->deepenShallowCopy();
    return result.release();
}

TnubBasis& TnubBasis::reference(TnubBasis& other) {
    TsplineBasis::reference(other);
    return *this;
}

void TnubBasis::deepenShallowCopy() { TsplineBasis::deepenShallowCopy(); }

int TnubBasis::setBasis(const nk_surface* surface, int direction) {
    const nk::Axis& axis = axisOf(direction);
    return surface && takeOver(*this, surface->*axis.degree, surface->*axis.spans, surface->*axis.form,
                               [&](DoubleVec* knots) { return MS_nk_knots_to_dv_one(surface, direction, knots); });
}

int TnubBasis::setBasis(const nk_spline* spline) {
    return spline && takeOver(*this, spline->degree, spline->spans, spline->form,
                              [&](DoubleVec* knots) { return MC_nk_knots_to_dv(spline, knots); });
}

int TnubBasis::fillBasis(nk_surface* surface, int direction) const {
    return surface && agreesWithForm(*this, surface->*axisOf(direction).form) &&
           MS_nk_dv_to_knots_one(knotVec(), direction, surface);
}

int TnubBasis::fillBasis(nk_spline* spline) const {
    return spline && agreesWithForm(*this, spline->form) && MC_nk_dv_to_knots(knotVec(), spline);
}

int TnubBasis::realEvaluate(DoubleVec* out, double t, int derivative, int hint) const {
    return helpEvaluate(out, t, derivative, hint);
}

int TnubBasis::allEvaluate(TtupleVector& out, double t, int derivative, int hint) const {
    return helpEvaluate(t, derivative, out, hint);
}

int TnubBasis::recursiveEvaluation(int order, double t, DoubleVec* out, int hint) const {
    // A basis of order 1 has one function per knot interval, hence the length of numberOfKnots() -
    // 1.
    if (!out || out->length() < numberOfKnots() - 1 || !fit::hasSpans(*this) || order > this->order()) return -1;
    const TnumberSequence& u = knots();
    const int interval = u.findInterval(t, hint);
    const int span = nearestSpanInterval(interval);
    DoubleVec& values = *out;
    values.fill(0);
    values[span] = 1;
    // Raises the order by one per round, in place. Going up in j is essential, because values[j +
    // 1] must still hold the lower order. With knots 0, 1, 2, 3, 4, t = 2.25 and span 2, the round
    // r = 1 gives values[1] = 0.75 and values[2] = 0.25.
    for (int r = 1; r < order; ++r)
        for (int j = span - r; j <= span; ++j)
            values[j] = over((t - u[j]) * values[j], u[j + r] - u[j]) +
                        over((u[j + r + 1] - t) * values[j + 1], u[j + r + 1] - u[j + 1]);
    return interval;
}

int TnubBasis::helpEvaluate(DoubleVec* out, double t, int derivative, int hint) const {
    if (!out) return 0;
    // Cleared before the checks, so a refused call leaves zeros.
    out->fill(0);
    if (derivative < 0 || derivative >= order() || out->length() < dimension() || !fit::hasSpans(*this)) return 0;

    const fit::SpanValues values(*this, t, derivative, hint);
    DoubleVec& functions = *out;
    for (int k = 0; k < values.count(); ++k) functions[values.function(k)] += values[k];
    return fit::evaluatesInside(*this, t);
}

// Puts derivative j into point j of out. The result is that of the highest derivative, so asking
// for the order or more returns 0 although the lower derivatives are filled.
int TnubBasis::helpEvaluate(double t, int derivative, TtupleVector& out, int hint) const {
    if (derivative >= out.count()) return 0;
    int result = 0;
    for (int j = 0; j <= derivative; ++j) {
        DoubleVec values = out.realPoint(j);
        result = helpEvaluate(&values, t, j, hint);
    }
    return result;
}
