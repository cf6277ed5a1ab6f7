#pragma once

#include <quillory/TsplineBasis.h>

/// A basis with one Cartesian control point per function. The conventions of `TsplineBasis` hold, except that a copy of
/// a concrete curve is independent at once. A periodic curve repeats its first `order() - 1` points at its end.
class QUILLORY_EXPORT TsplineCurve {
public:
    virtual ~TsplineCurve();

    virtual int setCurve(const nk_spline* spline);
    /// A new kernel spline, which the caller deletes; null when it cannot be built. **Weights are dropped.**
    virtual nk_spline* makeNKCurve() const;
    /// Writes points, knots and, into a rational spline, weights. The spline must have the same counts and periodicity.
    /// With `fill`, coordinates that this curve lacks become 1.
    virtual int fillNKCurve(nk_spline* spline, int fill) const;
    virtual void printOn(std::ostream&) const {}
    /// The point or one derivative. Outside the range the end span continues.
    virtual DoubleVec evaluate(double t, int derivative) const;

    void printRaw(std::ostream&) const {}
    int readRaw(std::istream&) { return 0; }

    const TsplineBasis& basis() const { return *mBasis; }
    const TtupleVector& cvs() const { return mCvs; }
    /// The number of control points.
    int dimension() const { return mBasis->dimension(); }
    int order() const { return mBasis->order(); }
    int spans() const { return mBasis->spans(); }
    /// The dimension of the space.
    int size() const { return mCvs.tupleSize(); }

    TsplineCurve& reference(TsplineCurve& other);
    void deepenShallowCopy();

    /// Overwrites the repeated points of a periodic curve with the first ones.
    int ensurePeriodic();

    /// Insert knots, keeping the shape of a non-rational curve. **Weights become 1.** The list form skips knots that it
    /// cannot insert; the other returns 0 when none went in.
    int refine(const DoubleVec& knots);
    int refine(double t, int multiplicity);

protected:
    /// `basis` belongs to the derived class, and need not be constructed yet. The points are copied.
    TsplineCurve(TsplineBasis& basis, const TtupleVector& points) : mBasis(&basis), mCvs(points.copy()) {}
    TsplineCurve(TsplineBasis& basis, int spaceDimension, int count) : mBasis(&basis), mCvs(spaceDimension, count) {}
    TsplineCurve(const TsplineCurve&) = default;
    /// Keeps pointing at this object's own basis.
    TsplineCurve& operator=(const TsplineCurve& other);

    TsplineBasis& basisR() { return *mBasis; }
    TtupleVector& cvsP() { return mCvs; }

private:
    TsplineBasis* mBasis;
    TtupleVector mCvs;
};

QUILLORY_EXPORT std::ostream& operator<<(std::ostream& stream, const TsplineCurve& curve);

/// A non-rational curve. Constructors share the knots of a given basis, copy given points, and otherwise start with the
/// points at the origin.
class QUILLORY_EXPORT TnubCurve : public TsplineCurve {
public:
    TnubCurve();
    TnubCurve(const TnubCurve& other);
    TnubCurve(const TnubBasis& basis, const TtupleVector& points);
    TnubCurve(int spaceDimension, const TnubBasis& basis);
    TnubCurve(int spaceDimension, int order, const DoubleVec& knots, int periodic);
    TnubCurve(int spaceDimension, int order, int count, int periodic);
    TnubCurve& operator=(const TnubCurve&) = default;

    TnubCurve& reference(TnubCurve& other);
    void deepenShallowCopy();

private:
    TnubBasis mNubBasis;
};

/// A rational curve, constructed like `TnubCurve`.
class QUILLORY_EXPORT TnurbCurve : public TsplineCurve {
public:
    TnurbCurve();
    TnurbCurve(const TnurbCurve& other);
    TnurbCurve(const TnurbBasis& basis, const TtupleVector& points);
    TnurbCurve(int spaceDimension, const TnurbBasis& basis);
    TnurbCurve(int spaceDimension, int order, const DoubleVec& knots, int periodic);
    TnurbCurve(int spaceDimension, int order, const DoubleVec& knots, const DoubleVec& weights, int periodic);
    TnurbCurve(int spaceDimension, int order, int count, int periodic);
    TnurbCurve& operator=(const TnurbCurve&) = default;

    const DoubleVec& weights() const { return mNurbBasis.weights(); }

    TnurbCurve& reference(TnurbCurve& other);
    void deepenShallowCopy();

private:
    TnurbBasis mNurbBasis;
};
