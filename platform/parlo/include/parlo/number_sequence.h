#pragma once

#include <parlo/vector.h>

/// A non-decreasing sequence, such as a knot vector, with the sharing and assignment rules of `DoubleVec`.
/// `add` and `remove` detach, so they never disturb a copy.
class PARLO_EXPORT TnumberSequence {
public:
    TnumberSequence() = default;
    TnumberSequence(double start, double step, int count) : mValues(DoubleVec::sequence(count, start, step)) {}
    /// Takes a private copy of `values`.
    explicit TnumberSequence(const DoubleVec& values) : mValues(values.copy()) {}

    TnumberSequence& reference(const TnumberSequence& other) {
        mValues.reference(other.mValues);
        return *this;
    }
    void deepenShallowCopy() { mValues.deepenShallowCopy(); }

    int length() const { return mValues.length(); }
    double operator[](int i) const { return mValues[i]; }
    /// The values themselves, always compact.
    const DoubleVec& values() const { return mValues; }

    /// The i with u[i] <= t < u[i + 1], or, when `leftSide` is non-zero, with u[i] < t <= u[i + 1].
    /// At the very first or last value: the nearest non-empty interval. Below all values -1, above `length() - 1`.
    int findInterval(double t, int leftSide) const;

    /// Inserts `t` in order, `multiplicity` times.
    void add(double t, int multiplicity);
    /// Deletes one value; returns 0 when there is no such index.
    int remove(int index);

    /// The distinct values, and how often each occurs. Values within 1e-9 of the first of a run count as equal.
    DoubleVec breakpoints() const;
    IntVec multiplicities() const;
    /// The breakpoint that value number `index` belongs to; -1 when there is no such index.
    int whichBreakpoint(int index) const;

private:
    DoubleVec mValues;
};
