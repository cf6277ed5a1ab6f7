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

private:
    static constexpr int kInline = 64;

    double* at(int a, int b) { return mSums + (a * (mDv + 1) + b) * (2 * mWidth + 1); }

    double mInline[kInline];
    std::vector<double> mSpill;
    double* mSums = mInline;
    int mWidth;
    int mDu;
    int mDv;
};

}  // namespace fit
