#pragma once

#include <quillory/TsplineBasis.h>

/// The tensor product of a u and a v basis. Function `j * uDimension() + i` is u function i times v function j.
/// The conventions of `TsplineBasis` hold.
class QUILLORY_EXPORT TsurfaceBasis {
protected:
    virtual int realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const = 0;

public:
    virtual ~TsurfaceBasis();

    virtual void printOn(std::ostream& stream) const = 0;
    virtual void printRaw(std::ostream& stream) const = 0;
    virtual int readRaw(std::istream& stream) = 0;

    virtual double weight(int i, int j) const;
    virtual int setBasis(const nk_surface* surface);
    /// Writes the knots, but no weights.
    virtual int fillBasis(nk_surface* surface) const;

    virtual int refineU(double t);
    virtual int refineU(const DoubleVec& knots);
    virtual int refineV(double t);
    virtual int refineV(const DoubleVec& knots);
    /// Remove one knot. Weights stay as they are.
    int unRefineU(int knotIndex) { return mU->unRefine(knotIndex); }
    int unRefineV(int knotIndex) { return mV->unRefine(knotIndex); }

    const TsplineBasis& uBasis() const { return *mU; }
    const TsplineBasis& vBasis() const { return *mV; }
    int uOrder() const { return mU->order(); }
    int vOrder() const { return mV->order(); }
    int uDegree() const { return mU->degree(); }
    int vDegree() const { return mV->degree(); }
    int uDimension() const { return mU->dimension(); }
    int vDimension() const { return mV->dimension(); }
    int uSpans() const { return mU->spans(); }
    int vSpans() const { return mV->spans(); }
    int uNumberOfKnots() const { return mU->numberOfKnots(); }
    int vNumberOfKnots() const { return mV->numberOfKnots(); }
    double uLowParameter() const { return mU->lowParameter(); }
    double vLowParameter() const { return mV->lowParameter(); }
    double uHighParameter() const { return mU->highParameter(); }
    double vHighParameter() const { return mV->highParameter(); }
    const TnumberSequence& uKnots() const { return mU->knots(); }
    const TnumberSequence& vKnots() const { return mV->knots(); }
    DoubleVec uKnotVec() const { return mU->knotVec(); }
    DoubleVec vKnotVec() const { return mV->knotVec(); }
    int uInRange(double u) const { return mU->inRange(u); }
    int vInRange(double v) const { return mV->inRange(v); }
    int uNonVacuousSpans(double tolerance) const { return mU->nonVacuousSpans(tolerance); }
    int vNonVacuousSpans(double tolerance) const { return mV->nonVacuousSpans(tolerance); }
    int isPeriodicU() const { return mU->isPeriodic(); }
    int isPeriodicV() const { return mV->isPeriodic(); }
    int dimension() const { return uDimension() * vDimension(); }
    int inRange(double u, double v) const { return uInRange(u) && vInRange(v); }

    /// Writes one partial derivative of every function. Returns 0 outside the range, where it continues the end spans,
    /// and, with zeros, for a short `out` or a derivative that is negative or reaches its direction's order.
    int evaluate(DoubleVec* out, double u, double v, int du, int dv) const;
    DoubleVec evaluate(double u, double v, int du, int dv) const;
    /// Fill one row per parameter pair and return each row's result; empty when the sizes do not fit.
    IntVec evaluate(DoubleGenMat* rows, const DoubleVec& uParameters, const DoubleVec& vParameters) const;
    IntVec evaluate(DoubleGenMat* rows, const DoubleVec& uParameters, const DoubleVec& vParameters,
                    const IntVec& uDerivatives, const IntVec& vDerivatives) const;

protected:
    /// The two bases belong to the derived class, and need not be constructed yet.
    TsurfaceBasis(TsplineBasis& u, TsplineBasis& v) : mU(&u), mV(&v) {}
    TsurfaceBasis(const TsurfaceBasis&) = default;
    /// Keeps pointing at this object's own bases.
    TsurfaceBasis& operator=(const TsurfaceBasis&) { return *this; }

private:
    TsplineBasis* mU;
    TsplineBasis* mV;
};

QUILLORY_EXPORT std::ostream& operator<<(std::ostream& stream, const TsurfaceBasis& basis);

class QUILLORY_EXPORT TnubSurfaceBasis : public TsurfaceBasis {
public:
    TnubSurfaceBasis();
    TnubSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, int uOrder, int vOrder, int uPeriodic,
                     int vPeriodic);
    TnubSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots, int uOrder, int vOrder,
                     int uPeriodic, int vPeriodic);
    /// With the knots 0, 1, 2, ...
    TnubSurfaceBasis(int uDimension, int vDimension, int uOrder, int vOrder, int uPeriodic, int vPeriodic);
    TnubSurfaceBasis(const TnubSurfaceBasis& other);
    TnubSurfaceBasis& operator=(const TnubSurfaceBasis&) = default;

    void printOn(std::ostream&) const override {}
    void printRaw(std::ostream&) const override {}
    int readRaw(std::istream&) override { return 0; }

    /// Point (a, b) of `out` receives derivative (a, b) of every function, up to (du, dv). Returns 0, writing nothing,
    /// when `out` is too small or a derivative is negative or reaches its direction's order.
    virtual int allEvaluate(TtupleMatrix& out, double u, double v, int du, int dv) const;

    TnubSurfaceBasis& reference(TnubSurfaceBasis& other);
    void deepenShallowCopy();

protected:
    int realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const override;

    int helpEvaluate(DoubleVec* out, double u, double v, int du, int dv) const;
    int helpEvaluate(double u, double v, int du, int dv, TtupleMatrix& out) const;

private:
    TnubBasis mUBasis;
    TnubBasis mVBasis;
};

/// A surface basis with one weight per function. It can be refined only while all weights are 1.
class QUILLORY_EXPORT TnurbSurfaceBasis : public TnubSurfaceBasis {
public:
    TnurbSurfaceBasis() = default;
    /// `weights` has a row per u function and is copied.
    TnurbSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, const DoubleGenMat& weights, int uOrder,
                      int vOrder, int uPeriodic, int vPeriodic);
    TnurbSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots, const DoubleGenMat& weights,
                      int uOrder, int vOrder, int uPeriodic, int vPeriodic);
    TnurbSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, int uOrder, int vOrder, int uPeriodic,
                      int vPeriodic);
    TnurbSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots, int uOrder, int vOrder,
                      int uPeriodic, int vPeriodic);
    TnurbSurfaceBasis(int uDimension, int vDimension, int uOrder, int vOrder, int uPeriodic, int vPeriodic);
    /// Shares the knots but not the weights.
    TnurbSurfaceBasis(const TnurbSurfaceBasis& other);
    TnurbSurfaceBasis& operator=(const TnurbSurfaceBasis&) = default;

    double weight(int i, int j) const override { return mWeights(i, j); }
    int setBasis(const nk_surface* surface) override;

    int refineU(double t) override;
    int refineU(const DoubleVec& knots) override;
    int refineV(double t) override;
    int refineV(const DoubleVec& knots) override;

    int allEvaluate(TtupleMatrix& out, double u, double v, int du, int dv) const override;

    const DoubleGenMat& weights() const { return mWeights; }
    /// The remembered result of the last test; tests only when there is none.
    int weightsAreOne(double tolerance) const;
    int testWeightsAreOne(double tolerance) const;

    TnurbSurfaceBasis& reference(TnurbSurfaceBasis& other);
    void deepenShallowCopy();

protected:
    int realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const override;

    /// Makes point (du, dv) of `out` from the points before it, and the derivatives of the weighted functions and of
    /// their sum.
    void helpEvaluateOne(TtupleMatrix& out, const TtupleMatrix& weighted, const DoubleGenMat& sums, int du,
                         int dv) const;

private:
    enum class WeightState { kUntested, kNotAllOne, kAllOne };

    void resetWeights();
    template <class Refinement>
    int refineUnitWeights(Refinement refinement);

    mutable WeightState mWeightState = WeightState::kUntested;
    DoubleGenMat mWeights;
};
