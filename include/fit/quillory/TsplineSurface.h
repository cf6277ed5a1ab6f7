#pragma once

#include <quillory/TsurfaceBasis.h>

class TbaseSolver;

/// A surface basis with a grid of Cartesian control points, rows along u: what the fits work on. The conventions of
/// `TsplineBasis` hold, except that a copy of a concrete surface is independent at once. A periodic direction repeats
/// its first `order - 1` rows or columns at its end.
class QUILLORY_EXPORT TsplineSurface {
public:
    virtual ~TsplineSurface();

    virtual int setSurface(const nk_surface* surface);
    /// Writes points, knots and, from a rational surface into a rational one, weights. The record must have the same
    /// counts and periodicity. With `fill`, coordinates that this surface lacks become 1.
    virtual int fillNKSurface(nk_surface* surface, int fill) const;
    virtual void printOn(std::ostream&) const {}

    /// The point or one partial derivative; zeros when an order is negative or above the degree.
    /// Outside the range the end spans continue.
    virtual DoubleVec evaluate(double u, double v, int du, int dv) const;
    virtual int evaluate0and1(double u, double v, DoubleVec* point, DoubleVec* su, DoubleVec* sv) const;
    /// Su × Sv, not normalised; zeros unless the space has three dimensions.
    virtual DoubleVec normal(double u, double v) const;
    /// Both vectors must have three entries.
    virtual int normalAndEval(double u, double v, DoubleVec* point, DoubleVec* normal) const;
    /// The points at a list of (u, v).
    virtual TtupleVector evaluateList(const TtupleVector& parameters) const;
    /// The points on an even grid over the range, with `nu` and `nv` steps for each span.
    virtual TtupleMatrix evaluateGrid(int nu, int nv) const;

    void printRaw(std::ostream&) const {}
    void printTT(std::ostream&) const {}
    int readRaw(std::istream&) { return 0; }

    const TsurfaceBasis& basis() const { return *mBasis; }
    const TtupleMatrix& cvs() const { return mCvs; }
    /// The dimension of the space.
    int size() const { return mCvs.tupleSize(); }
    int uDimension() const { return mBasis->uDimension(); }
    int vDimension() const { return mBasis->vDimension(); }
    int uOrder() const { return mBasis->uOrder(); }
    int vOrder() const { return mBasis->vOrder(); }
    int uSpans() const { return mBasis->uSpans(); }
    int vSpans() const { return mBasis->vSpans(); }

    TsplineSurface& reference(TsplineSurface& other);
    void deepenShallowCopy();

    /// Overwrites the repeated points of each periodic direction with the first ones.
    int ensurePeriodic();
    /// The ascending numbers of the control points in the outer `width` rings.
    IntVec boundaryIndices(int width) const;

    /// A new kernel surface, which the caller deletes; null when it cannot be built. **Weights are dropped.**
    nk_surface* makeNKSurface() const;

    /// Insert knots, keeping the shape of a non-rational surface. **Weights become 1.** They stop at the first knot
    /// that cannot be inserted, and return 0, changing nothing, when none went in.
    int refineU(const DoubleVec& knots);
    int refineU(double t, int multiplicity);
    int refineV(const DoubleVec& knots);
    int refineV(double t, int multiplicity);

    /// Solve, and let the solution replace the leading control points or be added to them: an unknown per coordinate
    /// for a plain right-hand side, per point for one of points. Unless the solver's status, which they return, is 1,
    /// nothing changes.
    int solve(TbaseSolver& solver, const DoubleVec& rhs, int replace);
    int solve(TbaseSolver& solver, const TtupleVector& rhs, int replace);

protected:
    /// `basis` belongs to the derived class, and need not be constructed yet. The points are shared.
    TsplineSurface(TsurfaceBasis& basis, const TtupleMatrix& points) : mBasis(&basis), mCvs(points) {}
    TsplineSurface(TsurfaceBasis& basis, int spaceDimension, int uCount, int vCount)
        : mBasis(&basis), mCvs(spaceDimension, uCount, vCount) {}
    TsplineSurface(const TsplineSurface&) = default;
    /// Keeps pointing at this object's own basis.
    TsplineSurface& operator=(const TsplineSurface& other);

    TsurfaceBasis& basisR() { return *mBasis; }
    TtupleMatrix& cvsP() { return mCvs; }

    /// Remove one knot; all control points go to the origin.
    int unRefineU(int knotIndex);
    int unRefineV(int knotIndex);

private:
    friend class TsurfaceFit;

    TsurfaceBasis* mBasis;
    TtupleMatrix mCvs;
};

QUILLORY_EXPORT std::ostream& operator<<(std::ostream& stream, const TsplineSurface& surface);

/// A non-rational surface. Constructors share the knots of a given basis **and given points**, and otherwise start with
/// the points at the origin.
class QUILLORY_EXPORT TnubSurface : public TsplineSurface {
public:
    TnubSurface();
    TnubSurface(const TnubSurface& other);
    TnubSurface(const TnubSurfaceBasis& basis, const TtupleMatrix& points);
    TnubSurface(int spaceDimension, const TnubSurfaceBasis& basis);
    TnubSurface(int spaceDimension, int uOrder, const DoubleVec& uKnots, int vOrder, const DoubleVec& vKnots,
                int uPeriodic, int vPeriodic);
    TnubSurface(int spaceDimension, int uOrder, int uCount, int vOrder, int vCount, int uPeriodic, int vPeriodic);
    TnubSurface& operator=(const TnubSurface&) = default;

    TnubSurface& reference(TnubSurface& other);
    void deepenShallowCopy();

private:
    TnubSurfaceBasis mNubBasis;
};

/// A rational surface, constructed like `TnubSurface`.
class QUILLORY_EXPORT TnurbSurface : public TsplineSurface {
public:
    TnurbSurface();
    TnurbSurface(const TnurbSurface& other);
    TnurbSurface(const TnurbSurfaceBasis& basis, const TtupleMatrix& points);
    TnurbSurface(int spaceDimension, const TnurbSurfaceBasis& basis);
    TnurbSurface(int spaceDimension, int uOrder, const DoubleVec& uKnots, int vOrder, const DoubleVec& vKnots,
                 int uPeriodic, int vPeriodic);
    TnurbSurface(int spaceDimension, const DoubleGenMat& weights, int uOrder, const DoubleVec& uKnots, int vOrder,
                 const DoubleVec& vKnots, int uPeriodic, int vPeriodic);
    TnurbSurface(int spaceDimension, int uOrder, int uCount, int vOrder, int vCount, int uPeriodic, int vPeriodic);
    TnurbSurface& operator=(const TnurbSurface&) = default;

    int fillNKSurface(nk_surface* surface, int fill) const override;

    const DoubleGenMat& weights() const { return mNurbBasis.weights(); }

    TnurbSurface& reference(TnurbSurface& other);
    void deepenShallowCopy();

private:
    TnurbSurfaceBasis mNurbBasis;
};
