#pragma once

#include <parlo/tuples.h>
#include <quillory/TfastSurfaceEvaluate.h>

#include <iosfwd>

/// A grid of parameter pairs, rows along u, with the points of a surface at them. **Weights are not applied.**
/// A copy shares the storage of its source until `deepenShallowCopy`. Results are 1 on success.
class QUILLORY_EXPORT Tgrid {
public:
    Tgrid() = default;
    Tgrid(const Tgrid& other);
    Tgrid& operator=(const Tgrid& other);

    Tgrid& reference(Tgrid& other);
    void deepenShallowCopy();
    void printOn(std::ostream&) const {}

    int rows() const { return mU.length(); }
    int cols() const { return mV.length(); }
    const DoubleVec& pU() const { return mU; }
    const DoubleVec& pV() const { return mV; }
    const TtupleMatrix& points() const { return mPoints; }

    /// Evaluates `surface` at the grid's parameters into `out`, which must have the grid's size.
    int evaluate(const TsplineSurface& surface, TtupleMatrix* out) const;

    /// An even grid of `nu` by `nv` steps, at least one, over the surface's range or the given one.
    int makeGrid(int nu, int nv, const TsplineSurface& surface);
    int makeGrid(double uLow, double uHigh, int nu, double vLow, double vHigh, int nv, const TsplineSurface& surface);
    int makeGridSpans(int perSpanU, int perSpanV, const TsplineSurface& surface);

    /// `n` even parameters, at least one, from the start of each non-empty span, and then the end of the range.
    static DoubleVec samplePerSpanU(int n, const TsplineSurface& surface);
    static DoubleVec samplePerSpanV(int n, const TsplineSurface& surface);

    /// Shares the parameters and leaves the points alone.
    int setGrid(const DoubleVec& u, const DoubleVec& v);
    /// These copy their arguments.
    int setGrid(const DoubleVec& u, const DoubleVec& v, const TsplineSurface& surface);
    int setGrid(const DoubleVec& u, const DoubleVec& v, const TtupleMatrix& points);

    /// Append parameters, unsorted, and evaluate only the new points.
    int addGridRow(double u, const TsplineSurface& surface) { return addGridRows({u}, surface); }
    int addGridRows(const DoubleVec& us, const TsplineSurface& surface);
    int addGridCol(double v, const TsplineSurface& surface) { return addGridCols({v}, surface); }
    int addGridCols(const DoubleVec& vs, const TsplineSurface& surface);

protected:
    /// From now on this grid, but no copy of it, grows by evaluating `surface` as it is now.
    void bindEvaluator(const TsplineSurface& surface) { mEvaluatorBound = mEvaluator.setSurface(surface); }

private:
    int sample(const TsplineSurface& surface);
    int grow(DoubleVec& parameters, const DoubleVec& added, const TsplineSurface& surface);

    int mEvaluatorBound = 0;
    DoubleVec mU;
    DoubleVec mV;
    TtupleMatrix mPoints;
    TfastSurfaceEvaluate mEvaluator;
};
