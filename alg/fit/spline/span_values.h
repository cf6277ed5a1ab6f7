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

}  // namespace fit
