/*
 * Holds the knots, order and periodic flag of a one-variable spline basis and does the work that
 * needs little more: range and span tests, periodic wrapping, knot insertion and knot averages.
 * Values come from realEvaluate, which the evaluate overloads call for each parameter. A basis of
 * dimension n has n + order knots, and its spans run from knot degree() to knot n. For insertion,
 * ifRefined works out the matrix from old to new vertices, and the refine methods use it and add
 * the knots.
 */
#include <quillory/TsplineBasis.h>

#include "spline/basis_tools.h"

#include <nk/spline_edit.h>

#include <algorithm>

namespace {

// Parts the outermost knots from their neighbours, on a copy: 0, 0, 1, 2, 2 becomes -1, 0, 1, 2,
// 3.
DoubleVec withPeriodicEnds(const DoubleVec& knots) {
    DoubleVec result = knots.copy();
    const int last = result.length() - 1;
    if (last < 1) return result;
    if (result[0] == result[1]) result[0] -= 1;
    if (result[last] == result[last - 1]) result[last] += 1;
    return result;
}

}  // namespace

TsplineBasis::TsplineBasis(int dimension, int order, int periodic)
    : mPeriodic(periodic), mOrder(order), mKnots(0.0, 1.0, dimension + order) {}

TsplineBasis::TsplineBasis(const DoubleVec& knots, int order, int periodic)
    : mPeriodic(periodic), mOrder(order), mKnots(periodic ? withPeriodicEnds(knots) : knots) {}

TsplineBasis::TsplineBasis(const TnumberSequence& knots, int order, int periodic)
    : TsplineBasis(knots.values(), order, periodic) {}

TsplineBasis::~TsplineBasis() = default;

TsplineBasis& TsplineBasis::reference(TsplineBasis& other) {
    mPeriodic = other.mPeriodic;
    mOrder = other.mOrder;
    mKnots.reference(other.mKnots);
    return *this;
}

void TsplineBasis::deepenShallowCopy() { mKnots.deepenShallowCopy(); }

int TsplineBasis::inRange(double t) const {
    return fit::hasSpans(*this) && t >= lowParameter() && t <= highParameter();
}

int TsplineBasis::findSpan(double t) const {
    // Span 0 starts at knot degree(). The cap puts the upper end of the range into the last span
    // instead of one past it.
    return inRange(t) ? std::min(mKnots.findInterval(t, 0) - degree(), spans() - 1) : -1;
}

int TsplineBasis::nearestSpanInterval(int interval) const {
    const int last = dimension() - 1;
    int i = std::clamp(interval, degree(), last);
    // Empty intervals are left by walking down from the last one and up from any other, so the
    // walk stays between degree() and last.
    const int inwards = i == last ? -1 : 1;
    while (mKnots[i] == mKnots[i + 1] && i + inwards >= degree() && i + inwards <= last) i += inwards;
    return i;
}

int TsplineBasis::clamp(double& t, double tolerance) const {
    if (!fit::hasSpans(*this)) return 0;
    for (const double end : {lowParameter(), highParameter()}) {
        if (std::abs(t - end) <= tolerance) {
            t = end;
            return 1;
        }
    }
    return 0;
}

double TsplineBasis::wrapPeriodic(double t) const {
    if (!mPeriodic || !fit::hasSpans(*this)) return t;
    const double low = lowParameter();
    const double high = highParameter();
    if ((t >= low && t < high) || !(high > low)) return t;
    // Maps onto low inclusive to high exclusive: over 0 to 10, 12 becomes 2, -3 becomes 7 and 10
    // becomes 0. A tiny negative offset can round up to high, which the last line turns into low.
    const double offset = std::fmod(t - low, high - low);
    const double wrapped = (offset < 0 ? high : low) + offset;
    return wrapped >= high ? low : wrapped;
}

// Moves the last degree() entries onto the functions they repeat: for a cubic with 7 values, 4, 5
// and 6 are added to 0, 1 and 2 and zeroed. The remainder keeps the target in range when there are
// fewer distinct functions than the degree.
void TsplineBasis::fixPeriodic(DoubleVec& values) const {
    const int distinct = values.length() - degree();
    if (!mPeriodic || distinct < 1) return;
    for (int j = distinct; j < values.length(); ++j) values[j % distinct] += std::exchange(values[j], 0.0);
}

// Each mean takes the degree() knots inside a function's support: with cubic knots 0, 0, 0, 0, 1,
// function 1 uses knots 2 to 4 and gets 1/3. Degree zero has none inside, so the middle of the
// interval is used.
DoubleVec TsplineBasis::greville() const {
    DoubleVec means(std::max(dimension(), 0));
    for (int i = 0; i < means.length(); ++i)
        means[i] = degree() > 0 ? mKnots.values().slice(i + 1, degree()).mean() : mKnots.values().slice(i, 2).mean();
    return means;
}

DoubleVec TsplineBasis::integrateScale() const {
    const int count = std::max(dimension(), 0);
    return mKnots.values().slice(mOrder, count) - mKnots.values().slice(0, count);
}

int TsplineBasis::nonVacuousSpans(double tolerance) const {
    if (!fit::hasSpans(*this)) return 0;
    int count = 0;
    double last = lowParameter();
    for (int i = mOrder; i <= dimension(); ++i) {
        // Compared with the last knot counted, not the neighbour, so small steps add up: with
        // tolerance 0.1, going 0, 0.06, 0.12 counts one span.
        if (std::abs(mKnots[i] - last) > tolerance) {
            ++count;
            last = mKnots[i];
        }
    }
    return count;
}

int TsplineBasis::evaluate(DoubleVec* out, double t, int derivative, int hint) const {
    return realEvaluate(out, t, derivative, hint);
}

DoubleVec TsplineBasis::evaluate(double t, int derivative, int hint) const {
    DoubleVec values(std::max(dimension(), 0));
    realEvaluate(&values, t, derivative, hint);
    return values;
}

IntVec TsplineBasis::evaluate(DoubleGenMat* rows, const DoubleVec& parameters, int hint) const {
    return evaluate(rows, parameters, IntVec(parameters.length()), hint);
}

IntVec TsplineBasis::evaluate(DoubleGenMat* rows, const DoubleVec& parameters, const IntVec& derivatives,
                              int hint) const {
    const int count = parameters.length();
    if (!rows || rows->cols() < dimension() || rows->rows() < count || derivatives.length() != count) return {};
    IntVec results(count);
    for (int i = 0; i < count; ++i) {
        DoubleVec row = rows->row(i);
        results[i] = realEvaluate(&row, parameters[i], derivatives[i], hint);
    }
    return results;
}

DoubleGenMat TsplineBasis::ifRefined(double t) const {
    if (!inRange(t) || !(highParameter() > lowParameter())) return {};
    const int interval = nearestSpanInterval(mKnots.findInterval(t, 0));
    DoubleGenMat matrix(dimension() + 1, dimension());
    for (int j = 0; j <= interval - degree(); ++j) matrix(j, j) = 1;
    for (int j = interval - degree() + 1; j <= interval; ++j) {
        const double width = mKnots[j + degree()] - mKnots[j];
        matrix(j, j - 1) = (mKnots[j + degree()] - t) / width;
        matrix(j, j) = (t - mKnots[j]) / width;
    }
    for (int j = interval; j < dimension(); ++j) matrix(j + 1, j) = 1;
    return matrix;
}

DoubleGenMat TsplineBasis::ifRefined(const DoubleVec& newKnots) const {
    return std::unique_ptr<TsplineBasis>(copy())->refine(newKnots);
}

DoubleGenMat TsplineBasis::refine(double t) {
    const DoubleGenMat matrix = ifRefined(t);
    if (matrix.rows() != matrix.cols() + 1) return {};
    mKnots.add(t, 1);
    return matrix;
}

DoubleGenMat TsplineBasis::refine(const DoubleVec& newKnots) {
    DoubleGenMat matrix = DoubleGenMat::identity(std::max(dimension(), 0));
    for (int i = 0; i < newKnots.length(); ++i) {
        const DoubleGenMat step = refine(newKnots[i]);
        if (step.rows() != step.cols() + 1) return {};
        // Later steps go on the left because they act on vertices already refined by the earlier
        // ones.
        matrix.reference(product(step, matrix));
    }
    return matrix;
}

int TsplineBasis::unRefine(int knotIndex) { return spans() >= 2 && mKnots.remove(knotIndex); }

int TsplineBasis::raise(int newOrder) {
    if (newOrder < mOrder) return 0;
    const nk::Owned<nk_spline> spline = fit::kernelSplineOver(*this, 3);
    return spline && nk_set_deg_bs(spline.get(), newOrder - 1) && setBasis(spline.get());
}

std::ostream& operator<<(std::ostream& stream, const TsplineBasis& basis) {
    basis.printOn(stream);
    return stream;
}
