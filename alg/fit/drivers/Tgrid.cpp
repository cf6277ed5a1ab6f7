/*
 * Samples a spline surface at the crossings of a list of U and a list of V parameters. The
 * parameters are set first and the points computed from them, for a whole grid by matrix products
 * or, when rows or columns are added, by a point evaluator at the new crossings only. Points are
 * stored with U along the rows and V along the columns, so their extent has to follow the two
 * lists.
 */
#include <quillory/Tgrid.h>

#include "negligible.h"
#include "spline/basis_tools.h"

#include <quillory/TsplineSurface.h>

#include <vector>

namespace {

DoubleVec samplePerSpan(int n, const TsplineBasis& basis) {
    if (basis.order() < 1 || basis.dimension() < 0) return {};
    n = std::max(n, 1);
    std::vector<double> samples;
    for (int i = basis.degree(); i < basis.dimension(); ++i) {
        const double start = basis.knots()[i];
        const double end = basis.knots()[i + 1];
        // A repeated knot makes an empty span, which adds no samples. Knots 0 0 0 0 1 1 2 2 2 2
        // with order 4 and n = 2 give 2 + 2 + 1 = 5 samples: two from each real span and the high
        // parameter at the end.
        if (fit::isNegligible((end - start) / n)) continue;
        const DoubleVec inSpan = fit::evenParameters(start, end, n);
        samples.insert(samples.end(), inSpan.data(), inSpan.data() + n);
    }
    samples.push_back(basis.highParameter());
    return DoubleVec(samples);
}

}  // namespace

Tgrid::Tgrid(const Tgrid& other) : mU(other.mU), mV(other.mV), mPoints(other.mPoints) {}

Tgrid& Tgrid::operator=(const Tgrid& other) {
    // The evaluator is not assigned, so the next growth has to set it from the surface it is
    // given.
    mEvaluatorBound = 0;
    mU = other.mU;
    mV = other.mV;
    mPoints = other.mPoints;
    return *this;
}

Tgrid& Tgrid::reference(Tgrid& other) {
    setGrid(other.mU, other.mV);
    mPoints.reference(other.mPoints);
    return *this;
}

void Tgrid::deepenShallowCopy() {
    mU.deepenShallowCopy();
    mV.deepenShallowCopy();
    mPoints.deepenShallowCopy();
}

int Tgrid::evaluate(const TsplineSurface& surface, TtupleMatrix* out) const {
    if (!out || out->rows() != rows() || out->cols() != cols() || out->tupleSize() > surface.size() ||
        !fit::hasSpans(surface.basis()))
        return 0;
    const DoubleGenMat inU = fit::collocationMatrix(surface.basis().uBasis(), mU);
    const DoubleGenMat inV = fit::collocationMatrix(surface.basis().vBasis(), mV);
    // Each component is inU times the control points times the transpose of inV: 10 by 8 samples
    // from 6 by 5 points multiply as 10x6, 6x5 and 5x8. Components are taken as they stand, with
    // no division by a weight.
    for (int k = 0; k < out->tupleSize(); ++k)
        out->setComponent(k, transProduct(product(inU, surface.cvs().component(k)), inV));
    return 1;
}

int Tgrid::sample(const TsplineSurface& surface) {
    TtupleMatrix points(surface.size(), rows(), cols());
    // The old points stay when evaluation fails, though callers such as makeGrid have set the new
    // parameters by then.
    if (!evaluate(surface, &points)) return 0;
    mPoints.reference(points);
    return 1;
}

int Tgrid::makeGrid(int nu, int nv, const TsplineSurface& surface) {
    const TsurfaceBasis& basis = surface.basis();
    return fit::hasSpans(basis) && makeGrid(basis.uLowParameter(), basis.uHighParameter(), nu, basis.vLowParameter(),
                                            basis.vHighParameter(), nv, surface);
}

int Tgrid::makeGrid(double uLow, double uHigh, int nu, double vLow, double vHigh, int nv,
                    const TsplineSurface& surface) {
    setGrid(fit::evenParameters(uLow, uHigh, std::max(nu, 1)), fit::evenParameters(vLow, vHigh, std::max(nv, 1)));
    return sample(surface);
}

int Tgrid::makeGridSpans(int perSpanU, int perSpanV, const TsplineSurface& surface) {
    setGrid(samplePerSpanU(perSpanU, surface), samplePerSpanV(perSpanV, surface));
    return sample(surface);
}

DoubleVec Tgrid::samplePerSpanU(int n, const TsplineSurface& surface) {
    return samplePerSpan(n, surface.basis().uBasis());
}

DoubleVec Tgrid::samplePerSpanV(int n, const TsplineSurface& surface) {
    return samplePerSpan(n, surface.basis().vBasis());
}

int Tgrid::setGrid(const DoubleVec& u, const DoubleVec& v) {
    // The arguments may be this grid's own members, crossed.
    const DoubleVec newV = v;
    // In setGrid(mV, mU), v is mU itself and changes here; without newV both directions would end
    // up with the V parameters.
    mU.reference(u);
    mV.reference(newV);
    return 1;
}

int Tgrid::setGrid(const DoubleVec& u, const DoubleVec& v, const TsplineSurface& surface) {
    setGrid(u.copy(), v.copy());
    return sample(surface);
}

int Tgrid::setGrid(const DoubleVec& u, const DoubleVec& v, const TtupleMatrix& points) {
    // The points must have u.length() rows and v.length() columns, since grow takes the old extent
    // from them.
    mPoints.reference(points.copy());
    return setGrid(u.copy(), v.copy());
}

int Tgrid::addGridRows(const DoubleVec& us, const TsplineSurface& surface) { return grow(mU, us, surface); }

int Tgrid::addGridCols(const DoubleVec& vs, const TsplineSurface& surface) { return grow(mV, vs, surface); }

int Tgrid::grow(DoubleVec& parameters, const DoubleVec& added, const TsplineSurface& surface) {
    // A bound evaluator keeps its own surface, and the argument then goes unused.
    if (!mEvaluatorBound && !mEvaluator.setSurface(surface)) return 0;
    const int dimension = mEvaluator.nkSurface()->dim;
    if (mPoints.empty()) mPoints.reference(TtupleMatrix(dimension, 0, 0));
    if (mPoints.tupleSize() != dimension) return 0;

    const int oldRows = mPoints.rows();
    const int oldCols = mPoints.cols();
    // Taken before the resize, because `added` may be the very vector that grows.
    const DoubleVec tail = added;
    parameters.resize(parameters.length() + tail.length());
    parameters.slice(parameters.length() - tail.length(), tail.length()) = tail;
    mPoints.resize(rows(), cols());
    // Old columns need only the new rows, new columns need all of them. Adding 2 rows to a 4 by 3
    // grid evaluates rows 4 and 5 in 3 columns, which is 6 points.
    for (int j = 0; j < cols(); ++j)
        for (int i = j < oldCols ? oldRows : 0; i < rows(); ++i)
            mPoints.realPoint(i, j) = mEvaluator.evaluate(mU[i], mV[j]);
    return 1;
}
