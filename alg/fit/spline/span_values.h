#pragma once

#include <quillory/TsplineBasis.h>

#include <vector>

namespace fit {

/// One derivative of the functions of a non-rational basis that can be non-zero at a parameter: the `order()` functions
/// from `first()` on, over the knot span that holds it, as `TnubBasis::evaluate` finds it. Orders up to `kInlineOrder`
/// need no allocation.
class SpanValues {
public:
    static constexpr int kInlineOrder = 32;

    /// Zeros for a negative derivative or one that reaches the order. The basis must have spans.
    SpanValues(const TsplineBasis& basis, double t, int derivative, int hint);
    SpanValues(const SpanValues&) = delete;
    SpanValues& operator=(const SpanValues&) = delete;

    /// The knot interval of `t`, as `TnumberSequence::findInterval` gives it.
    int interval() const { return mInterval; }
    int count() const { return mCount; }
    double operator[](int k) const { return mValues[k]; }
    /// The function that term `k` belongs to, with the repeated functions of a periodic basis folded onto the first.
    int function(int k) const {
        const int j = mFirst + k;
        return mDistinct > 0 && j >= mDistinct ? j % mDistinct : j;
    }

private:
    double mInline[kInlineOrder + 1];
    std::vector<double> mSpill;
    double* mValues = mInline;
    int mInterval = -1;
    int mFirst = 0;
    int mCount = 0;
    int mDistinct = 0;
};

/// The sums of weighted control points over the derivatives (a, b) up to (du, dv), and of their weights, from which the
/// quotient rule makes the derivatives of a rational shape. Small ones need no allocation.
class WeightedSums {
public:
    WeightedSums(int width, int du, int dv);
    WeightedSums(const WeightedSums&) = delete;
    WeightedSums& operator=(const WeightedSums&) = delete;

    /// `width` entries, zero at first.
    double* numerator(int a, int b) { return at(a, b); }
    double& denominator(int a, int b) { return at(a, b)[2 * mWidth]; }
    /// Derivative (du, dv) of the quotient, written into `out`'s first `width` entries. A denominator negligibly far
    /// from 1 divides nothing.
    void quotient(double* out);
    /// Makes every derivative of the quotient, which `quotient(a, b)` then gives.
    void divide();
    const double* quotient(int a, int b) { return at(a, b) + mWidth; }

private:
    static constexpr int kInline = 256;

    double* at(int a, int b) { return mSums + (a * (mDv + 1) + b) * (2 * mWidth + 1); }

    double mInline[kInline];
    std::vector<double> mSpill;
    double* mSums = mInline;
    int mWidth;
    int mDu;
    int mDv;
};

/// Sums the derivatives up to (du, dv) of the weighted products of a u and a v basis into `sums`, whose width is
/// uOrder × vOrder: term l × uOrder + m stands for u function m and v function l of the spans that hold (u, v). Without
/// a v basis, v has one function, 1. `weight(i, j)` weighs u function i times v function j. `hint` is for u.
template <class Weight>
void sumWeightedTerms(WeightedSums& sums, const TsplineBasis& uBasis, double u, int du, const TsplineBasis* vBasis,
                      double v, int dv, Weight weight, int hint = 0) {
    const int uOrder = uBasis.order();
    for (int b = 0; b <= dv; ++b) {
        for (int a = 0; a <= du; ++a) {
            const SpanValues uValues(uBasis, u, a, hint);
            double* terms = sums.numerator(a, b);
            double total = 0;
            const auto add = [&](double vValue, int l, int j) {
                for (int m = 0; m < uOrder; ++m) {
                    const double term = uValues[m] * vValue * weight(uValues.function(m), j);
                    terms[l * uOrder + m] = term;
                    total += term;
                }
            };
            if (vBasis) {
                const SpanValues vValues(*vBasis, v, b, 0);
                for (int l = 0; l < vValues.count(); ++l) add(vValues[l], l, vValues.function(l));
            } else {
                add(1.0, 0, 0);
            }
            sums.denominator(a, b) = total;
        }
    }
}

}  // namespace fit
