/*
 * Adds weights to the B-spline basis, so that each function becomes its weighted value divided by
 * the sum of all weighted values. mWeightState remembers whether the weights are all one; if so,
 * evaluation takes the cheaper TnubBasis path. Otherwise sumRationalTerms forms the quotients and
 * addTerms puts them at the right functions. Code that replaces mWeights has to keep mWeightState
 * in step.
 */
#include <quillory/TsplineBasis.h>

#include "negligible.h"
#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <quillory/nk_converters.h>

namespace {

/// The derivatives up to `derivative` of the weighted functions that can be non-zero at `t`, and their sums; divided.
void sumRationalTerms(const TnurbBasis& basis, fit::WeightedSums& sums, double t, int derivative, int hint) {
    // With function values 0.25 and 0.75 and weights 1 and 3, the terms are 0.25 and 2.25 and
    // their sum is 2.5, so the division gives 0.1 and 0.9.
    const DoubleVec& weights = basis.weights();
    fit::sumWeightedTerms(
        sums, basis, t, derivative, nullptr, 0, 0, [&](int i, int) { return weights[i]; }, hint);
    sums.divide();
}

/// Adds the terms of one derivative onto the functions they belong to.
void addTerms(const TnurbBasis& basis, const double* terms, double t, int hint, DoubleVec& functions) {
    // Only the functions are wanted: values at the order are zeros without any work.
    const fit::SpanValues span(basis, t, basis.order(), hint);
    for (int k = 0; k < span.count(); ++k) functions[span.function(k)] += terms[k];
}

}  // namespace

// A basis needs dimension + order knots, for example 10 for 6 functions of order 4.
TnurbBasis::TnurbBasis(int dimension, int order, int periodic)
    : TnurbBasis(TnumberSequence(0.0, 1.0, dimension + order), order, periodic) {}

TnurbBasis::TnurbBasis(const TnumberSequence& knots, int order, int periodic)
    : TnurbBasis(knots.values(), order, periodic) {}

TnurbBasis::TnurbBasis(const DoubleVec& knots, int order, int periodic)
    : TnubBasis(knots, order, periodic), mWeightState(WeightState::kAllOne) {
    resetWeights();
}

TnurbBasis::TnurbBasis(const DoubleVec& knots, int order, const DoubleVec& weights, int periodic)
    : TnubBasis(knots, order, periodic), mWeights(weights.copy()) {}

TnurbBasis::TnurbBasis(const TnurbBasis& other) : TnubBasis(other), mWeights(other.mWeights) {}

TsplineBasis* TnurbBasis::copy() const {
    auto result = std::make_unique<TnurbBasis>(*this);
    result->deepenShallowCopy();
    return result.release();
}

TnurbBasis& TnurbBasis::reference(TnurbBasis& other) {
    TnubBasis::reference(other);
    mWeightState = other.mWeightState;
    mWeights.reference(other.mWeights);
    return *this;
}

void TnurbBasis::deepenShallowCopy() {
    TnubBasis::deepenShallowCopy();
    mWeights.deepenShallowCopy();
}

// Sizes the weights by dimension(), so the knots have to be in place first. It leaves mWeightState
// to the caller.
void TnurbBasis::resetWeights() const { mWeights.reference(DoubleVec(std::max(dimension(), 0), 1.0)); }

// Once tested, the stored answer is returned whatever tolerance is passed; testWeightsAreOne
// compares afresh.
int TnurbBasis::weightsAreOne(double tolerance) const {
    return mWeightState == WeightState::kUntested ? testWeightsAreOne(tolerance) : mWeightState == WeightState::kAllOne;
}

int TnurbBasis::testWeightsAreOne(double tolerance) const {
    mWeightState = mWeights.isEqual(1.0, tolerance) ? WeightState::kAllOne : WeightState::kNotAllOne;
    return mWeightState == WeightState::kAllOne;
}

// Reads no weights from the surface; they all become one, which is why the state needs no test.
int TnurbBasis::setBasis(const nk_surface* surface, int direction) {
    if (!TnubBasis::setBasis(surface, direction)) return 0;
    resetWeights();
    mWeightState = WeightState::kAllOne;
    return 1;
}

int TnurbBasis::setBasis(const nk_spline* spline) {
    if (!TnubBasis::setBasis(spline)) return 0;
    resetWeights();
    // The weights may be replaced below, so the next call of weightsAreOne has to compare them.
    mWeightState = WeightState::kUntested;
    if (!spline->rat) return 1;
    TtupleVector points(spline->dim + 1, dimension());
    if (!MC_nk_cvs_to_tv(spline, &points)) return 0;
    // The weight is the last of the dim + 1 components. If the read above fails, the new knots
    // stay, with weights of one.
    mWeights = points.component(spline->dim);
    return 1;
}

int TnurbBasis::fillBasis(nk_surface* surface, int direction) const {
    if (!TnubBasis::fillBasis(surface, direction)) return 0;
    resetWeights();
    return 1;
}

int TnurbBasis::fillBasis(nk_spline* spline) const {
    if (!TnubBasis::fillBasis(spline)) return 0;
    if (!spline->rat) return 1;
    // Reads the points back from the spline and replaces only their last component, so that the
    // weights can be written without losing the coordinates.
    TtupleVector points(spline->dim + 1, dimension());
    if (!MC_nk_cvs_to_tv(spline, &points)) return 0;
    points.component(spline->dim) = liveWeights();
    return MC_nk_tv_to_cvs(points, spline, 0);
}

/// Inserts into the homogeneous points, and divides the weights out again.
DoubleGenMat TnurbBasis::insertionMatrix(double t, DoubleVec& newWeights) const {
    const DoubleGenMat matrix = TsplineBasis::ifRefined(t);
    newWeights.reference(DoubleVec(matrix.rows(), 1.0));
    if (weightsAreOne(fit::kNegligible)) return matrix;
    for (int i = 0; i < matrix.rows(); ++i) {
        // A row of (0.5, 0.5) with old weights 1 and 3 becomes (0.5, 1.5). Its sum, 2, is the new
        // weight, and dividing by it gives (0.25, 0.75). A negligible sum is not divided by, and
        // its new weight stays 1.
        const double weight = (matrix.row(i) *= liveWeights()).sum();
        if (fit::isNegligible(weight)) continue;
        matrix.row(i) /= weight;
        newWeights[i] = weight;
    }
    return matrix;
}

DoubleGenMat TnurbBasis::ifRefined(double t) const {
    DoubleVec newWeights;
    return insertionMatrix(t, newWeights);
}

DoubleGenMat TnurbBasis::ifRefined(const DoubleVec& newKnots) const { return TsplineBasis::ifRefined(newKnots); }

DoubleGenMat TnurbBasis::refine(double t) {
    DoubleVec newWeights;
    // Has to come before TsplineBasis::refine, which changes the knots that the matrix is computed
    // from. The weights follow only once that call has worked, so they keep matching the knots.
    const DoubleGenMat matrix = insertionMatrix(t, newWeights);
    if (TsplineBasis::refine(t).empty()) return {};
    mWeights.reference(newWeights);
    return matrix;
}

DoubleGenMat TnurbBasis::refine(const DoubleVec& newKnots) { return TsplineBasis::refine(newKnots); }

int TnurbBasis::allEvaluate(TtupleVector& out, double t, int derivative, int hint) const {
    // With equal weights the denominator is constant, so the plain functions already are the
    // answer.
    if (weightsAreOne(fit::kNegligible)) return TnubBasis::allEvaluate(out, t, derivative, hint);
    if (derivative < 0 || derivative >= out.count() || out.tupleSize() < dimension() || !fit::hasSpans(*this)) return 0;
    fit::WeightedSums sums(order(), derivative, 0);
    sumRationalTerms(*this, sums, t, derivative, hint);
    for (int j = 0; j <= derivative; ++j) {
        DoubleVec values = out.realPoint(j);
        values.fill(0);
        // Needs the same t and hint as sumRationalTerms, because term k is matched to function k
        // of the same span.
        addTerms(*this, sums.quotient(j, 0), t, hint, values);
    }
    // As in TnubBasis, a derivative at or above the order returns 0 even though out is filled.
    return derivative < order() && fit::evaluatesInside(*this, t);
}

void TnurbBasis::helpEvaluateOne(TtupleVector& out, const TtupleVector& weighted, const DoubleVec& sums,
                                 int derivative) const {
    fit::applyQuotientRule({out, out.count(), 1}, {weighted, weighted.count(), 1}, {sums, sums.length(), 1}, derivative,
                           0);
}

int TnurbBasis::realEvaluate(DoubleVec* out, double t, int derivative, int hint) const {
    if (!out || derivative < 0) return 0;
    out->fill(0);
    if (derivative > degree()) return 1;
    if (weightsAreOne(fit::kNegligible)) return TnubBasis::realEvaluate(out, t, derivative, hint);
    if (out->length() < dimension() || !fit::hasSpans(*this)) return 0;
    fit::WeightedSums sums(order(), derivative, 0);
    sumRationalTerms(*this, sums, t, derivative, hint);
    addTerms(*this, sums.quotient(derivative, 0), t, hint, *out);
    return fit::evaluatesInside(*this, t);
}
