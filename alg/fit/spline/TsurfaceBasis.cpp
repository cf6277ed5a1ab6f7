/*
 * Evaluates the products of a u and a v spline basis, and passes refinement and the exchange with
 * kernel surfaces on to those two bases. The public evaluate overloads all end in realEvaluate,
 * which TnubSurfaceBasis answers through helpEvaluate. A result vector holds one entry per product
 * function, with the u function running fastest. Int results report success; TnubSurfaceBasis also
 * returns 0 for a parameter out of range, although the values are then filled in.
 */
#include <quillory/TsurfaceBasis.h>

#include "spline/basis_tools.h"
#include "spline/span_values.h"

#include <algorithm>

TsurfaceBasis::~TsurfaceBasis() = default;

double TsurfaceBasis::weight(int, int) const { return 1.0; }

// The v basis is set only once u has succeeded, so a failure in v can leave the pair half
// replaced.
int TsurfaceBasis::setBasis(const nk_surface* surface) { return mU->setBasis(surface, 1) && mV->setBasis(surface, 0); }

int TsurfaceBasis::fillBasis(nk_surface* surface) const {
    return mU->fillBasis(surface, 1) && mV->fillBasis(surface, 0);
}

// Success means that the refinement matrix has rows. The matrix itself is dropped here, so control
// points are not carried over to the new knots.
int TsurfaceBasis::refineU(double t) { return mU->refine(t).rows() > 0; }

int TsurfaceBasis::refineU(const DoubleVec& knots) { return mU->refine(knots).rows() > 0; }

int TsurfaceBasis::refineV(double t) { return mV->refine(t).rows() > 0; }

int TsurfaceBasis::refineV(const DoubleVec& knots) { return mV->refine(knots).rows() > 0; }

int TsurfaceBasis::evaluate(DoubleVec* out, double u, double v, int du, int dv) const {
    return realEvaluate(out, u, v, du, dv);
}

DoubleVec TsurfaceBasis::evaluate(double u, double v, int du, int dv) const {
    DoubleVec values(std::max(dimension(), 0));
    realEvaluate(&values, u, v, du, dv);
    return values;
}

IntVec TsurfaceBasis::evaluate(DoubleGenMat* rows, const DoubleVec& uParameters, const DoubleVec& vParameters) const {
    const IntVec zeros(uParameters.length());
    return evaluate(rows, uParameters, vParameters, zeros, zeros);
}

IntVec TsurfaceBasis::evaluate(DoubleGenMat* rows, const DoubleVec& uParameters, const DoubleVec& vParameters,
                               const IntVec& uDerivatives, const IntVec& vDerivatives) const {
    const int count = uParameters.length();
    // Spare rows and columns are allowed. An empty result means that the sizes disagree or that
    // there are no parameters.
    if (!rows || rows->cols() < dimension() || rows->rows() < count || vParameters.length() != count ||
        uDerivatives.length() != count || vDerivatives.length() != count)
        return {};
    IntVec results(count);
    for (int i = 0; i < count; ++i) {
        DoubleVec row = rows->row(i);
        results[i] = realEvaluate(&row, uParameters[i], vParameters[i], uDerivatives[i], vDerivatives[i]);
    }
    return results;
}

std::ostream& operator<<(std::ostream& stream, const TsurfaceBasis& basis) {
    basis.printOn(stream);
    return stream;
}

// The base is constructed before mUBasis and mVBasis, so it may only note where they are, not read
// them.
TnubSurfaceBasis::TnubSurfaceBasis() : TsurfaceBasis(mUBasis, mVBasis) {}

TnubSurfaceBasis::TnubSurfaceBasis(const DoubleVec& uKnots, const DoubleVec& vKnots, int uOrder, int vOrder,
                                   int uPeriodic, int vPeriodic)
    : TsurfaceBasis(mUBasis, mVBasis), mUBasis(uKnots, uOrder, uPeriodic), mVBasis(vKnots, vOrder, vPeriodic) {}

TnubSurfaceBasis::TnubSurfaceBasis(const TnumberSequence& uKnots, const TnumberSequence& vKnots, int uOrder, int vOrder,
                                   int uPeriodic, int vPeriodic)
    : TnubSurfaceBasis(uKnots.values(), vKnots.values(), uOrder, vOrder, uPeriodic, vPeriodic) {}

TnubSurfaceBasis::TnubSurfaceBasis(int uDimension, int vDimension, int uOrder, int vOrder, int uPeriodic, int vPeriodic)
    : TsurfaceBasis(mUBasis, mVBasis), mUBasis(uDimension, uOrder, uPeriodic), mVBasis(vDimension, vOrder, vPeriodic) {}

// The base gets this object's own members; copying the base of `other` would tie the copy to the
// bases of `other`.
TnubSurfaceBasis::TnubSurfaceBasis(const TnubSurfaceBasis& other)
    : TsurfaceBasis(mUBasis, mVBasis), mUBasis(other.mUBasis), mVBasis(other.mVBasis) {}

TnubSurfaceBasis& TnubSurfaceBasis::reference(TnubSurfaceBasis& other) {
    mUBasis.reference(other.mUBasis);
    mVBasis.reference(other.mVBasis);
    return *this;
}

void TnubSurfaceBasis::deepenShallowCopy() {
    mUBasis.deepenShallowCopy();
    mVBasis.deepenShallowCopy();
}

int TnubSurfaceBasis::realEvaluate(DoubleVec* out, double u, double v, int du, int dv) const {
    return helpEvaluate(out, u, v, du, dv);
}

int TnubSurfaceBasis::allEvaluate(TtupleMatrix& out, double u, double v, int du, int dv) const {
    return helpEvaluate(u, v, du, dv, out);
}

int TnubSurfaceBasis::helpEvaluate(DoubleVec* out, double u, double v, int du, int dv) const {
    if (!out) return 0;
    out->fill(0);
    // `out` is already zeroed, so a refused call leaves zeros rather than old values.
    if (out->length() < dimension() || du < 0 || dv < 0 || du >= uOrder() || dv >= vOrder() || !fit::hasSpans(*this))
        return 0;
    const fit::SpanValues uValues(mUBasis, u, du, 0);
    const fit::SpanValues vValues(mVBasis, v, dv, 0);
    DoubleVec& functions = *out;
    for (int l = 0; l < vValues.count(); ++l) {
        if (vValues[l] == 0) continue;
        const int row = vValues.function(l) * uDimension();
        // With uDimension() 5, v function 2 and u function 3 add to entry 13. Adding matters for a
        // periodic basis with fewer spans than its order, where two terms can fold onto one
        // function.
        for (int m = 0; m < uValues.count(); ++m) functions[row + uValues.function(m)] += vValues[l] * uValues[m];
    }
    return fit::evaluatesInside(mUBasis, u) && fit::evaluatesInside(mVBasis, v);
}

int TnubSurfaceBasis::helpEvaluate(double u, double v, int du, int dv, TtupleMatrix& out) const {
    if (du < 0 || dv < 0 || du >= uOrder() || dv >= vOrder() || out.tupleSize() < dimension() || out.rows() <= du ||
        out.cols() <= dv)
        return 0;
    int result = 1;
    for (int a = 0; a <= du; ++a) {
        for (int b = 0; b <= dv; ++b) {
            DoubleVec values = out.realPoint(a, b);
            // A 0 from one derivative does not stop the loop, so the remaining points are still
            // written.
            result &= helpEvaluate(&values, u, v, a, b);
        }
    }
    return result;
}
