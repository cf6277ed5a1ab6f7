#include <quillory/TsurfaceBasis.h>

#include "negligible.h"
#include "spline/basis_tools.h"

#include <nk/nodes.h>
#include <quillory/nk_converters.h>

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

void TnurbSurfaceBasis::resetWeights() {
    mWeights.reference(DoubleGenMat(std::max(uDimension(), 0), std::max(vDimension(), 0), 1.0));
    mWeightState = WeightState::kAllOne;
}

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
    TtupleMatrix points(surface->dim + 1, uDimension(), vDimension());
    if (!MS_nk_cvs_to_tm(surface, &points)) return 0;
    mWeights = points.component(surface->dim);
    mWeightState = WeightState::kUntested;
    return 1;
}

template <class Refinement>
int TnurbSurfaceBasis::refineUnitWeights(Refinement refinement) {
    if (!weightsAreOne(fit::kNegligible)) return 0;
    // Even a list that fails may have put some knots in.
    const int result = refinement();
    resetWeights();
    return result;
}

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
    if (du < 0 || dv < 0 || du >= std::min(uOrder(), out.rows()) || dv >= std::min(vOrder(), out.cols()) ||
        out.tupleSize() < dimension())
        return 0;

    TtupleMatrix weighted(dimension(), du + 1, dv + 1);
    const int result = TnubSurfaceBasis::allEvaluate(weighted, u, v, du, dv);
    const DoubleVec weights = mWeights.block(0, 0, uDimension(), vDimension()).copy().flat();
    DoubleGenMat sums(du + 1, dv + 1);
    for (int a = 0; a <= du; ++a) {
        for (int b = 0; b <= dv; ++b) {
            sums(a, b) = (weighted.realPoint(a, b) *= weights).sum();
            helpEvaluateOne(out, weighted, sums, a, b);
        }
    }
    return result;
}

void TnurbSurfaceBasis::helpEvaluateOne(TtupleMatrix& out, const TtupleMatrix& weighted, const DoubleGenMat& sums,
                                        int du, int dv) const {
    fit::applyQuotientRule(out, weighted, sums, du, dv);
}

int TnurbSurfaceBasis::realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const {
    if (!out || weightsAreOne(fit::kNegligible)) return TnubSurfaceBasis::realEvaluate(out, u, v, du, dv);
    out->fill(0);
    if (out->length() < dimension() || du < 0 || dv < 0 || du >= uOrder() || dv >= vOrder()) return 0;
    TtupleMatrix derivatives(dimension(), du + 1, dv + 1);
    const int result = allEvaluate(derivatives, u, v, du, dv);
    out->slice(0, dimension()) = derivatives.realPoint(du, dv);
    return result;
}
