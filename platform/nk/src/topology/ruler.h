#pragma once

#include <nk/Vec.h>

#include <span>
#include <vector>

namespace nk {

/// Where `value` lies among at least two ascending marks: i at mark i, linear between them and beyond the ends.
inline double positionAmong(std::span<const double> marks, double value) {
    const auto above = std::upper_bound(marks.begin() + 1, marks.end() - 1, value);
    const double step = *above - above[-1];
    return static_cast<double>(above - marks.begin() - 1) + (step > 0 ? (value - above[-1]) / step : 0);
}

/// The inverse of `positionAmong`.
inline double valueAmong(std::span<const double> marks, double position) {
    const double last = static_cast<double>(marks.size() - 2);
    const auto below = static_cast<std::size_t>(position > 0 ? std::min(position, last) : 0);
    return Interval{marks[below], marks[below + 1]}.at(position - static_cast<double>(below));
}

/// The ends of `range` with the ascending `marks` that lie between them, clear of both.
inline std::vector<double> marksWithin(std::span<const double> marks, Interval range) {
    const double margin = 1e-7 * range.length();
    const auto first = std::upper_bound(marks.begin(), marks.end(), range.lo);
    const auto last = std::lower_bound(first, marks.end(), range.hi - margin);
    std::vector<double> within;
    within.reserve(static_cast<std::size_t>(last - first) + 2);
    within.push_back(range.lo);
    for (auto mark = first; mark != last; ++mark)
        if (*mark > within.back() + margin) within.push_back(*mark);
    within.push_back(range.hi);
    return within;
}

}  // namespace nk
