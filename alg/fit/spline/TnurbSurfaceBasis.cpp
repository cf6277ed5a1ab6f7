/*
 * Evaluates rational tensor-product spline functions: products of u and v functions, each scaled
 * by its weight and divided by the weighted sum. mWeights has one row per u function and one
 * column per v function, and mWeightState remembers whether they all equal one. The evaluators ask
 * that first and hand unit weights to the non-rational base class; otherwise they gather weighted
 * sums, divide them and add the terms into the output. Wherever the weights are replaced the state
 * has to follow, or that choice rests on a stale answer.
 */
#include <quillory/TsurfaceBasis.h>

#include "negligible.h"
#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <nk/nodes.h>
#include <quillory/nk_converters.h>

namespace {

/// The derivatives up to (du, dv) of the weighted functions that can be non-zero at (u, v), and their sums.
void sumRationalTerms(const TnurbSurfaceBasis& basis, fit::WeightedSums& sums, double u, double v, int du, int dv) {
    const DoubleGenMat& weights = basis.weights();
    fit::sumWeightedTerms(sums, basis.uBasis(), u, du, &basis.vBasis(), v, dv,
                          [&](int i, int j) { return weights(i, j); });
}

/// Adds the terms of one derivative onto the functions they belong to.
void addTerms(const TnurbSurfaceBasis& basis, const double* terms, double u, double v, DoubleVec& functions) {
    // Only their functions are wanted: values at the order are zeros without any work.
    const fit::SpanValues uFunctions(basis.uBasis(), u, basis.uOrder(), 0);
    // Terms are packed by position in the span, the output by function number with u running
    // fastest. With uOrder 4 and uDimension 7, l = 1 and m = 2 read term 6; if they stand for v
    // function 3 and u function 2, it goes to entry 3 * 7 + 2 = 23. Entries are added to, so
    // callers clear the output first.
    const fit::SpanValues vFunctions(basis.vBasis(), v, basis.vOrder(), 0);
    for (int l = 0; l < vFunctions.count(); ++l) {
        const int row = vFunctions.function(l) * basis.uDimension();
        for (int m = 0; m < uFunctions.count(); ++m)
            functions[row + uFunctions.function(m)] += terms[l * basis.uOrder() + m];
    }
}

}  // namespace

TnurbSurfaceBasis::TnurbSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, const DoubleGenMat& weights,
                                     int uOrder, int vOrder, int uPeriodic, int vPeriodic)
    : TnubSurfaceBasis(uKnots, vKnots, uOrder, vOrder, uPeriodic, vPeriodic), mWeights(weights.copy()) {}

TnurbSurfaceBasis::TnurbSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots,
                                     const DoubleGenMat& weights, int uOrder, int vOrder, int uPeriodic, int vPeriodic)
    : TnurbSurfaceBasis(uKnots.values(), vKnots.values(), weights, uOrder, vOrder, uPeriodic, vPeriodic) {}

TnurbSurfaceBasis::TnurbSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, int uOrder, int vOrder,
                                     int uPeriodic, int vPeriodic)
    : TnubSurfaceBasis(uKnots, vKnots, uOrder, vOrder, uPeriodic, vPeriodic) {
    resetWeights();
}

TnurbSurfaceBasis::TnurbSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots, int uOrder,
                                     int vOrder, int uPeriodic, int vPeriodic)
    : TnurbSurfaceBasis(uKnots.values(), vKnots.values(), uOrder, vOrder, uPeriodic, vPeriodic) {}

TnurbSurfaceBasis::TnurbSurfaceBasis(int uDimension, int vDimension, int uOrder, int vOrder, int uPeriodic,
                                     int vPeriodic)
    : TnubSurfaceBasis(uDimension, vDimension, uOrder, vOrder, uPeriodic, vPeriodic) {
    resetWeights();
}

TnurbSurfaceBasis::TnurbSurfaceBasis(const TnurbSurfaceBasis& other)
    : TnubSurfaceBasis(other), mWeightState(other.mWeightState), mWeights(other.mWeights.copy()) {}

TnurbSurfaceBasis& TnurbSurfaceBasis::reference(TnurbSurfaceBasis& other) {
    TnubSurfaceBasis::reference(other);
    mWeightState = other.mWeightState;
    mWeights.reference(other.mWeights);
    return *this;
}

void TnurbSurfaceBasis::deepenShallowCopy() {
    TnubSurfaceBasis::deepenShallowCopy();
    mWeights.deepenShallowCopy();
}

// Binds a new matrix rather than filling the old one, whose size may no longer fit the basis. A
// negative dimension counts as zero.
void TnurbSurfaceBasis::resetWeights() {
    mWeights.reference(DoubleGenMat(std::max(uDimension(), 0), std::max(vDimension(), 0), 1.0));
    mWeightState = WeightState::kAllOne;
}

// The tolerance counts only while the state is untested; after that the remembered answer is
// returned whatever tolerance is passed. testWeightsAreOne compares afresh.
int TnurbSurfaceBasis::weightsAreOne(double tolerance) const {
    return mWeightState == WeightState::kUntested ? testWeightsAreOne(tolerance) : mWeightState == WeightState::kAllOne;
}

int TnurbSurfaceBasis::testWeightsAreOne(double tolerance) const {
    mWeightState = mWeights.isEqual(1.0, tolerance) ? WeightState::kAllOne : WeightState::kNotAllOne;
    return mWeightState == WeightState::kAllOne;
}

int TnurbSurfaceBasis::setBasis(const nk_surface* surface) {
    if (!TsurfaceBasis::setBasis(surface)) return 0;
    resetWeights();
    if (!nk::rationalityOf(*surface)) return 1;
    // A rational surface is read with dim + 1 coordinates per vertex, the last being the weight:
    // for dim 3 that is component 3. The state then goes back to untested, since weights read from
    // a surface may still all be one.
    TtupleMatrix points(surface->dim + 1, uDimension(), vDimension());
    if (!MS_nk_cvs_to_tm(surface, &points)) return 0;
    mWeights = points.component(surface->dim);
    mWeightState = WeightState::kUntested;
    return 1;
}

// Inserting a knot mixes neighbouring vertices with factors that add up to one, so unit weights
// stay one and need only a larger matrix. Other weights would have to be recomputed, so for them
// the basis is left alone and 0 returned.
template <class Refinement>
int TnurbSurfaceBasis::refineUnitWeights(Refinement refinement) {
    if (!weightsAreOne(fit::kNegligible)) return 0;
    // Even a list that fails may have put some knots in.
    const int result = refinement();
    resetWeights();
    return result;
}

// The qualified call reaches the base class; a plain refineU would come back here without end.
int TnurbSurfaceBasis::refineU(double t) {
    return refineUnitWeights([&] { return TsurfaceBasis::refineU(t); });
}

int TnurbSurfaceBasis::refineU(const DoubleVec& knots) {
    return refineUnitWeights([&] { return TsurfaceBasis::refineU(knots); });
}

int TnurbSurfaceBasis::refineV(double t) {
    return refineUnitWeights([&] { return TsurfaceBasis::refineV(t); });
}

int TnurbSurfaceBasis::refineV(const DoubleVec& knots) {
    return refineUnitWeights([&] { return TsurfaceBasis::refineV(knots); });
}

int TnurbSurfaceBasis::allEvaluate(TtupleMatrix& out, double u, double v, int du, int dv) const {
    if (weightsAreOne(fit::kNegligible)) return TnubSurfaceBasis::allEvaluate(out, u, v, du, dv);
    // Derivatives 0 to du need du + 1 rows, so with 3 rows du may be 2 at most, even at order 4. A
    // call refused here leaves out untouched.
    if (du < 0 || dv < 0 || du >= std::min(uOrder(), out.rows()) || dv >= std::min(vOrder(), out.cols()) ||
        out.tupleSize() < dimension())
        return 0;
    for (int a = 0; a <= du; ++a)
        for (int b = 0; b <= dv; ++b) out.realPoint(a, b).fill(0);
    if (!fit::hasSpans(*this)) return 0;
    fit::WeightedSums sums(uOrder() * vOrder(), du, dv);
    sumRationalTerms(*this, sums, u, v, du, dv);
    sums.divide();
    for (int a = 0; a <= du; ++a) {
        for (int b = 0; b <= dv; ++b) {
            DoubleVec values = out.realPoint(a, b);
            addTerms(*this, sums.quotient(a, b), u, v, values);
        }
    }
    return fit::evaluatesInside(uBasis(), u) && fit::evaluatesInside(vBasis(), v);
}

void TnurbSurfaceBasis::helpEvaluateOne(TtupleMatrix& out, const TtupleMatrix& weighted, const DoubleGenMat& sums,
                                        int du, int dv) const {
    fit::applyQuotientRule(out, weighted, sums, du, dv);
}

int TnurbSurfaceBasis::realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const {
    if (!out || weightsAreOne(fit::kNegligible)) return TnubSurfaceBasis::realEvaluate(out, u, v, du, dv);
    // Cleared before the checks, so a call refused below leaves zeros behind, unlike in
    // allEvaluate.
    out->fill(0);
    if (out->length() < dimension() || du < 0 || dv < 0 || du >= uOrder() || dv >= vOrder() || !fit::hasSpans(*this))
        return 0;
    fit::WeightedSums sums(uOrder() * vOrder(), du, dv);
    sumRationalTerms(*this, sums, u, v, du, dv);
    sums.divide();
    // Just one derivative is handed out, though the lower ones had to be summed because the
    // quotient rule builds on them.
    addTerms(*this, sums.quotient(du, dv), u, v, *out);
    return fit::evaluatesInside(uBasis(), u) && fit::evaluatesInside(vBasis(), v);
}
