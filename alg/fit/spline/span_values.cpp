/*
 * Computes the basis functions over one knot span, and turns sums of weighted terms into
 * derivatives of a rational shape. sumWeightedTerms joins the two: it fills the numerators and
 * denominators from SpanValues, after which divide() makes the quotients. Both classes work in a
 * buffer inside the object and go to the heap only for large sizes.
 */
#include "spline/span_values.h"

#include "negligible.h"

#include <nk/tolerances.h>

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
    // Values come from the nearest real span, even where interval() reports another place for `t`.
    const int span = basis.nearestSpanInterval(mInterval);
    mFirst = span - degree;
    if (derivative < 0 || derivative >= order) return;

    // Entry k stands for function mFirst + k; the one after the last stays 0.
    const double* u = basis.knots().values().data();
    double* values = mValues;
    values[degree] = 1;
    // Raises the degree in place. Entry k reads only itself and entry k + 1, which is still of the
    // lower degree because k ascends. For degree 1, knots 0 and 1 and t = 0.25, the values become
    // 0.75 and 0.25.
    for (int r = 1; r < order - derivative; ++r)
        for (int j = span - r, k = degree - r; j <= span; ++j, ++k)
            values[k] = over((t - u[j]) * values[k], u[j + r] - u[j]) +
                        over((u[j + r + 1] - t) * values[k + 1], u[j + r + 1] - u[j + 1]);
    // The last `derivative` steps take differences instead; in the same example the first
    // derivatives are -1 and 1.
    for (int r = order - derivative; r < order; ++r)
        for (int j = span - r, k = degree - r; j <= span; ++j, ++k)
            values[k] = r * (over(values[k], u[j + r] - u[j]) - over(values[k + 1], u[j + r + 1] - u[j + 1]));
}

WeightedSums::WeightedSums(int width, int du, int dv) : mWidth(width), mDu(du), mDv(dv) {
    parlo::requireIndex(std::max(du, dv), nk_binomials::kSize);
    // Each derivative holds a numerator, a quotient and one denominator. Width 16 with du = dv = 2
    // takes 9 × 33 = 297 numbers, which no longer fit inline.
    const std::size_t size = static_cast<std::size_t>(du + 1) * (dv + 1) * (2 * width + 1);
    if (size > kInline) {
        mSpill.assign(size, 0.0);
        mSums = mSpill.data();
    } else {
        std::fill(mInline, mInline + size, 0.0);
    }
}

void WeightedSums::quotient(double* out) {
    divide();
    std::copy(quotient(mDu, mDv), quotient(mDu, mDv) + mWidth, out);
}

void WeightedSums::divide() {
    // The quotients follow the numerators, in the order of the derivatives.
    const auto quotientAt = [&](int a, int b) { return at(a, b) + mWidth; };
    // Ascending orders ensure that the lower quotients are complete before they are used.
    for (int a = 0; a <= mDu; ++a) {
        for (int b = 0; b <= mDv; ++b) {
            double* value = quotientAt(a, b);
            std::copy(numerator(a, b), numerator(a, b) + mWidth, value);
            for (int i = 0; i <= a; ++i) {
                for (int j = i == 0 ? 1 : 0; j <= b; ++j) {
                    const double factor = -NK_binom[a][i] * NK_binom[b][j] * denominator(i, j);
                    const double* lower = quotientAt(a - i, b - j);
                    for (int k = 0; k < mWidth; ++k) value[k] += factor * lower[k];
                }
            }
            const double weight = denominator(0, 0);
            if (!isNegligible(weight) && !isNegligible(weight - 1))
                for (int k = 0; k < mWidth; ++k) value[k] /= weight;
        }
    }
}

}  // namespace fit
