/*
 * Searches and edits an ascending sequence of numbers that may repeat. Interval search compares
 * exactly, while breakpoints and multiplicities group values within a small tolerance. Edits build
 * a new buffer, so sharers of the old one keep their values.
 */
#include <parlo/number_sequence.h>

#include <algorithm>
#include <vector>

namespace {

constexpr double kSameValue = 1e-9;

/// The index at which each run of equal values starts.
std::vector<int> runStarts(const DoubleVec& values) {
    std::vector<int> starts;
    // Comparing with the start of the run stops slow drift from merging everything: 0, 6e-10,
    // 1.2e-9 starts runs at 0 and 2.
    for (int i = 0; i < values.length(); ++i)
        if (starts.empty() || values[i] - values[starts.back()] > kSameValue) starts.push_back(i);
    return starts;
}

}  // namespace

int TnumberSequence::findInterval(double t, int leftSide) const {
    if (mValues.empty() || !(t >= mValues[0])) return -1;
    const double* const first = mValues.data();
    const double* const end = first + length();
    // In {0, 0, 1, 1, 2, 2}, t = 1 gives 3, or 1 from the left. The last value is always taken
    // from the left, so 2 gives 3, and the first never is, so 0 gives 1.
    const bool fromLeft = t == end[-1] || (leftSide && t != *first);
    return static_cast<int>((fromLeft ? std::lower_bound(first, end, t) : std::upper_bound(first, end, t)) - first) - 1;
}

void TnumberSequence::add(double t, int multiplicity) {
    parlo::requireSize(multiplicity >= 0);
    std::vector<double> values(mValues.data(), mValues.data() + length());
    values.insert(std::upper_bound(values.begin(), values.end(), t), multiplicity, t);
    mValues.reference(DoubleVec(values));
}

int TnumberSequence::remove(int index) {
    if (index < 0 || index >= length()) return 0;
    std::vector<double> values(mValues.data(), mValues.data() + length());
    values.erase(values.begin() + index);
    mValues.reference(DoubleVec(values));
    return 1;
}

DoubleVec TnumberSequence::breakpoints() const { return mValues.pick(IntVec(runStarts(mValues))); }

IntVec TnumberSequence::multiplicities() const {
    const IntVec starts(runStarts(mValues));
    IntVec counts(starts.length());
    for (int i = 0; i < starts.length(); ++i)
        counts[i] = (i + 1 < starts.length() ? starts[i + 1] : length()) - starts[i];
    return counts;
}

int TnumberSequence::whichBreakpoint(int index) const {
    if (index < 0 || index >= length()) return -1;
    // The runs up to and including the index are counted: index 3 of {0, 0, 1, 1, 2} sees two,
    // hence 1.
    return static_cast<int>(runStarts(mValues.slice(0, index + 1)).size()) - 1;
}
