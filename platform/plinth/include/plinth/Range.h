/*
 * Holds the lower and upper bounds of numbers or points. An empty range starts from the largest
 * bounds the wrong way round, so the first `extend` sets both without a special case. The boxes
 * work axis by axis and treat a point as a box without extent, which lets `contains` and `extend`
 * reuse the code for boxes.
 */
#pragma once

// Intervals and axis-aligned boxes. A new one is empty, which means that its minimum lies above its maximum.

#include <plinth/Point.h>

#include <limits>

namespace skLinear {

/// The bound of an unbounded range.
inline constexpr double rangeLimit = std::numeric_limits<double>::max();

struct Range1d {
    double min = rangeLimit;
    double max = -rangeLimit;

    constexpr Range1d() = default;
    constexpr Range1d(double low, double high) : min(low), max(high) {}
    static constexpr Range1d unbounded() { return {-rangeLimit, rangeLimit}; }

    constexpr void set(double low, double high) { *this = {low, high}; }
    constexpr void setUnbounded() { *this = unbounded(); }
    // Both tests must run, as the first value sets both bounds: 5 turns an empty range into [5,
    // 5], then 3 gives [3, 5]. NaN fails both and changes nothing.
    constexpr void extend(double t) {
        if (t < min) min = t;
        if (t > max) max = t;
    }

    constexpr bool isEmpty() const { return max < min; }
    constexpr bool isUnbounded() const { return *this == unbounded(); }
    // Overflows to minus infinity for a new range and to infinity for an unbounded one.
    constexpr double size() const { return max - min; }
    constexpr bool contains(double t, double tolerance = 0) const {
        return t >= min - tolerance && t <= max + tolerance;
    }
    friend constexpr bool operator==(const Range1d&, const Range1d&) = default;
};

template <class P, int N>
struct BasicRange {
    P min = filled(rangeLimit);
    P max = filled(-rangeLimit);

    constexpr BasicRange() = default;
    constexpr BasicRange(const P& low, const P& high) : min(low), max(high) {}
    constexpr explicit BasicRange(const P& point) : min(point), max(point) {}
    static constexpr BasicRange unbounded() { return {filled(-rangeLimit), filled(rangeLimit)}; }

    constexpr void set(const P& low, const P& high) { *this = {low, high}; }
    constexpr void set(const P& point) { *this = {point, point}; }
    constexpr void setUnbounded() { *this = unbounded(); }
    constexpr void extend(const P& p) { extend(BasicRange(p)); }
    // A new, still empty `other` changes nothing: its bounds win neither comparison.
    constexpr void extend(const BasicRange& other) {
        for (int i = 0; i < N; ++i) {
            min[i] = other.min[i] < min[i] ? other.min[i] : min[i];
            max[i] = other.max[i] > max[i] ? other.max[i] : max[i];
        }
    }

    // The first axis speaks for the rest: a new box is inverted along all of them, and a finite
    // point opens them together.
    constexpr bool isEmpty() const { return max[0] < min[0]; }
    constexpr bool isUnbounded() const { return *this == unbounded(); }
    /// The extent along each axis.
    constexpr auto size() const { return max - min; }
    // The bounds of a new or unbounded box cancel out, which gives the origin.
    constexpr P center() const { return combine(min, max); }

    constexpr bool contains(const P& p, double tolerance = 0) const { return intersects(BasicRange(p), tolerance); }
    /// True when the boxes overlap, or come within `tolerance` along every axis.
    constexpr bool intersects(const BasicRange& other, double tolerance = 0) const {
        // Touching counts: [0, 1] and [1.5, 2] meet at a tolerance of 0.5. The negated test also
        // turns NaN into false.
        for (int i = 0; i < N; ++i)
            if (!(other.max[i] >= min[i] - tolerance && other.min[i] <= max[i] + tolerance)) return false;
        return true;
    }
    friend constexpr bool operator==(const BasicRange&, const BasicRange&) = default;

private:
    static constexpr P filled(double value) {
        P p;
        for (int i = 0; i < N; ++i) p[i] = value;
        return p;
    }
};

using Range2d = BasicRange<Point2, 2>;
using Range3d = BasicRange<Point, 3>;

}  // namespace skLinear
