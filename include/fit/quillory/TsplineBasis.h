#pragma once

#include <parlo/number_sequence.h>
#include <parlo/tuples.h>
#include <quillory/export.h>

#include <iosfwd>

struct nk_spline;
struct nk_surface;

namespace fit {
class SpanValues;
}

/// The B-spline functions of one parameter: an order, knots and a periodic flag.
///
/// As in all spline classes, an `int` result is non-zero on success, a copy shares its source's storage until
/// `deepenShallowCopy`, `reference` shares, assignment copies values, and the print and read methods do nothing.
/// An object, and all that share storage with it, are used by one thread at a time.
///
/// The last `degree()` functions of a periodic basis are its first ones again: evaluation adds their values onto the
/// first and leaves zeros. A `hint` of 1 takes the limit from the left at a knot, 0 that from the right.
class QUILLORY_EXPORT TsplineBasis {
public:
    TsplineBasis& operator=(const TsplineBasis&) = default;
    virtual ~TsplineBasis();

    /// A new basis with private storage, which the caller deletes.
    virtual TsplineBasis* copy() const = 0;
    virtual void printOn(std::ostream& stream) const = 0;
    virtual void printRaw(std::ostream& stream) const = 0;
    virtual int readRaw(std::istream& stream) = 0;

    /// Take order, knots and form from a kernel record; `direction` is non-zero for u.
    virtual int setBasis(const nk_surface* surface, int direction) = 0;
    virtual int setBasis(const nk_spline* spline) = 0;
    /// Write the knots into a kernel record of the same knot count and periodicity.
    virtual int fillBasis(nk_surface* surface, int direction) const = 0;
    virtual int fillBasis(nk_spline* spline) const = 0;

    /// What `refine` would return.
    virtual DoubleGenMat ifRefined(const DoubleVec& newKnots) const;
    virtual DoubleGenMat ifRefined(double t) const;
    /// Insert knots and return the matrix that maps the old control points onto the new. It is empty when a knot lies
    /// outside the parameter range; knots before that one stay in. A knot is inserted just where it is given: to keep
    /// the overlap of a periodic shape, refine the curve or surface instead.
    virtual DoubleGenMat refine(const DoubleVec& newKnots);
    virtual DoubleGenMat refine(double t);

    /// Removes one knot; 0 when there is only one span.
    int unRefine(int knotIndex);
    /// Raises the order, keeping the continuity at every knot. Weights become 1.
    int raise(int newOrder);

    TsplineBasis& reference(TsplineBasis& other);
    void deepenShallowCopy();

    int order() const { return mOrder; }
    int degree() const { return mOrder - 1; }
    /// The number of functions.
    int dimension() const { return numberOfKnots() - mOrder; }
    /// Empty spans included.
    int spans() const { return numberOfKnots() - 2 * mOrder + 1; }
    int numberOfKnots() const { return mKnots.length(); }
    int isPeriodic() const { return mPeriodic; }
    double lowParameter() const { return mKnots[mOrder - 1]; }
    double highParameter() const { return mKnots[dimension()]; }
    const TnumberSequence& knots() const { return mKnots; }
    DoubleVec knotVec() const { return mKnots.values(); }
    int inRange(double t) const;

    /// The span holding `t`, from 0; -1 outside the range.
    int findSpan(double t) const;
    /// Snaps `t` onto an end of the range within `tolerance`, and says whether it did.
    int clamp(double& t, double tolerance) const;
    /// For a periodic basis, the equivalent of `t` in [low, high).
    double wrapPeriodic(double t) const;
    /// For a periodic basis, adds the last `degree()` entries onto the first and zeroes them.
    void fixPeriodic(DoubleVec& values) const;
    /// Per function, the mean of its inner knots.
    DoubleVec greville() const;
    /// Per function, the length of its support: the order times its integral.
    DoubleVec integrateScale() const;
    /// The number of spans longer than `tolerance`.
    int nonVacuousSpans(double tolerance) const;

    /// Writes one derivative of every function. Outside the range it continues the end span and returns 0.
    int evaluate(DoubleVec* out, double t, int derivative, int hint) const;
    DoubleVec evaluate(double t, int derivative, int hint) const;
    /// Fill one row per parameter and return each row's result; empty when the sizes do not fit.
    IntVec evaluate(DoubleGenMat* rows, const DoubleVec& parameters, int hint) const;
    IntVec evaluate(DoubleGenMat* rows, const DoubleVec& parameters, const IntVec& derivatives, int hint) const;

protected:
    TsplineBasis() = default;
    /// With the knots 0, 1, 2, ...
    TsplineBasis(int dimension, int order, int periodic);
    /// The knots are copied. If periodic, an outermost knot that equals its neighbour moves outwards by 1.
    TsplineBasis(const DoubleVec& knots, int order, int periodic);
    TsplineBasis(const TnumberSequence& knots, int order, int periodic);
    TsplineBasis(const TsplineBasis&) = default;

    virtual int realEvaluate(DoubleVec* out, double t, int derivative, int hint) const = 0;

    /// The non-empty knot interval inside the range that stands in for `interval`.
    int nearestSpanInterval(int interval) const;

private:
    friend class fit::SpanValues;

    int mPeriodic = 0;
    int mOrder = 0;
    TnumberSequence mKnots;
};

QUILLORY_EXPORT std::ostream& operator<<(std::ostream& stream, const TsplineBasis& basis);

/// A non-rational basis. Derivatives from the order on are refused, with zeros.
class QUILLORY_EXPORT TnubBasis : public TsplineBasis {
public:
    TnubBasis() = default;
    TnubBasis(int dimension, int order, int periodic) : TsplineBasis(dimension, order, periodic) {}
    TnubBasis(const DoubleVec& knots, int order, int periodic) : TsplineBasis(knots, order, periodic) {}
    TnubBasis(const TnumberSequence& knots, int order, int periodic) : TsplineBasis(knots, order, periodic) {}

    TsplineBasis* copy() const override;
    void printOn(std::ostream&) const override {}
    void printRaw(std::ostream&) const override {}
    int readRaw(std::istream&) override { return 0; }

    int setBasis(const nk_surface* surface, int direction) override;
    int setBasis(const nk_spline* spline) override;
    int fillBasis(nk_surface* surface, int direction) const override;
    int fillBasis(nk_spline* spline) const override;

    /// Point j of `out` receives derivative j of every function, for j up to `derivative`.
    virtual int allEvaluate(TtupleVector& out, double t, int derivative, int hint) const;

    TnubBasis& reference(TnubBasis& other);
    void deepenShallowCopy();

protected:
    int realEvaluate(DoubleVec* out, double t, int derivative, int hint) const override;

    int helpEvaluate(DoubleVec* out, double t, int derivative, int hint) const;
    int helpEvaluate(double t, int derivative, TtupleVector& out, int hint) const;
    /// Writes the functions of a lower `order` over the same knots and returns the knot interval of `t`; -1 when `out`
    /// has fewer entries than there are intervals.
    int recursiveEvaluation(int order, double t, DoubleVec* out, int hint) const;
};

/// A rational basis, for control points that are not multiplied by their weights.
/// Derivatives from the order on succeed, with zeros.
class QUILLORY_EXPORT TnurbBasis : public TnubBasis {
public:
    TnurbBasis() = default;
    TnurbBasis(int dimension, int order, int periodic);
    TnurbBasis(const DoubleVec& knots, int order, int periodic);
    TnurbBasis(const TnumberSequence& knots, int order, int periodic);
    /// One weight per function, copied.
    TnurbBasis(const DoubleVec& knots, int order, const DoubleVec& weights, int periodic);
    TnurbBasis(const TnurbBasis& other);
    TnurbBasis& operator=(const TnurbBasis&) = default;

    TsplineBasis* copy() const override;
    void printOn(std::ostream&) const override {}
    void printRaw(std::ostream&) const override {}
    int readRaw(std::istream&) override { return 0; }

    /// A spline exchanges its weights too. One direction of a surface has none: both calls make this basis's weights 1.
    int setBasis(const nk_surface* surface, int direction) override;
    int setBasis(const nk_spline* spline) override;
    int fillBasis(nk_surface* surface, int direction) const override;
    int fillBasis(nk_spline* spline) const override;

    DoubleGenMat ifRefined(const DoubleVec& newKnots) const override;
    DoubleGenMat ifRefined(double t) const override;
    DoubleGenMat refine(const DoubleVec& newKnots) override;
    DoubleGenMat refine(double t) override;

    int allEvaluate(TtupleVector& out, double t, int derivative, int hint) const override;

    const DoubleVec& weights() const { return mWeights; }
    /// The remembered result of the last test; tests only when there is none.
    int weightsAreOne(double tolerance) const;
    int testWeightsAreOne(double tolerance) const;

    TnurbBasis& reference(TnurbBasis& other);
    void deepenShallowCopy();

protected:
    int realEvaluate(DoubleVec* out, double t, int derivative, int hint) const override;

    /// Makes point `derivative` of `out` from the points before it, and the derivatives of the weighted functions and
    /// of their sum.
    void helpEvaluateOne(TtupleVector& out, const TtupleVector& weighted, const DoubleVec& sums, int derivative) const;

private:
    enum class WeightState { kUntested, kNotAllOne, kAllOne };

    void resetWeights() const;
    /// The weights in use: `unRefine` leaves one too many.
    DoubleVec liveWeights() const { return mWeights.slice(0, dimension()); }
    DoubleGenMat insertionMatrix(double t, DoubleVec& newWeights) const;

    mutable WeightState mWeightState = WeightState::kUntested;
    mutable DoubleVec mWeights;
};
