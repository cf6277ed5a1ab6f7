#include "spline/span_values.h"

#include "negligible.h"

#include <algorithm>

namespace fit {

namespace {

/// The recurrences take a term over an empty knot interval for zero.
double over(double value, double width) { return isNegligible(width) ? 0 : value / width; }

}  // namespace

SpanValues::SpanValues(const TsplineBasis& basis, double t, int derivative, int hint) : mCount(basis.order()) {
    const int order = basis.order();
    const int degree = basis.degree();
    if (order > kInlineOrder) {
        mSpill.assign(order + 1, 0.0);
        mValues = mSpill.data();
    } else {
        std::fill(mInline, mInline + order + 1, 0.0);
    }
    if (basis.isPeriodic()) mDistinct = basis.dimension() - degree;
    mInterval = basis.knots().findInterval(t, hint);
    const int span = basis.nearestSpanInterval(mInterval);
    mFirst = span - degree;
    if (derivative < 0 || derivative >= order) return;

    // Entry k stands for function mFirst + k; the one after the last stays 0.
    const double* u = basis.knots().values().data();
    double* values = mValues;
    values[degree] = 1;
    for (int r = 1; r < order - derivative; ++r)
        for (int j = span - r, k = degree - r; j <= span; ++j, ++k)
            values[k] = over((t - u[j]) * values[k], u[j + r] - u[j]) +
                        over((u[j + r + 1] - t) * values[k + 1], u[j + r + 1] - u[j + 1]);
    for (int r = order - derivative; r < order; ++r)
        for (int j = span - r, k = degree - r; j <= span; ++j, ++k)
            values[k] = r * (over(values[k], u[j + r] - u[j]) - over(values[k + 1], u[j + r + 1] - u[j + 1]));
}

}  // namespace fit
