/*
 * Builds a piecewise cubic function over [0, 1] through values given at positions. Pairs are kept
 * sorted and apart as they are added, padded() completes a copy of them so that it reaches both
 * ends, and Spline() turns that copy into control points. The stored pairs stay as given, and
 * equivalent() compares those and not the resulting curves.
 */
#include <defn/ValueSpline.h>

#include <nk/flatten.h>
#include <nk/reshape.h>

namespace skModeling {

using nk::Vec3;

namespace {

/// Positions nearer than this are the same.
constexpr double kResolution = 1e-9;
// Positions are compared with this as it stands, values with this times their size.
constexpr double kRounding = 1e-12;

/// The harmonic mean of two slopes, and level at a peak: a cubic with such slopes stays between its end values.
Vec3 slopeBetween(const Vec3& before, const Vec3& after) {
    // Slopes 1 and 3 give 1.5. Opposite signs or a zero leave 0, which also avoids dividing by a
    // zero sum.
    Vec3 slope;
    for (int k = 0; k < 3; ++k)
        if (before[k] * after[k] > 0) slope[k] = 2 * before[k] * after[k] / (before[k] + after[k]);
    return slope;
}

}  // namespace

void ValueSpline::AddValuePair(double position, const skLinear::Vector& value) {
    add({position, Vec3::load(value.data(), mDimension)});
}

void ValueSpline::add(const Pair& pair) {
    if (!std::isfinite(pair.position) || !isFinite(pair.value)) return;
    // A new pair replaces an old one at its position. This also keeps the steps that Spline()
    // divides by above zero.
    std::erase_if(mPairs, [&](const Pair& old) { return std::abs(old.position - pair.position) < kResolution; });
    const auto isBefore = [&](const Pair& old) { return old.position < pair.position; };
    mPairs.insert(std::partition_point(mPairs.begin(), mPairs.end(), isBefore), pair);
}

std::vector<ValueSpline::Pair> ValueSpline::padded() const {
    ValueSpline all = *this;
    // Two periods on either side give the pairs near 0 and 1 their true neighbours for the slopes.
    // If there are pairs at both 0 and 1, the one at 1 supplies the value at both.
    if (mPeriodic)
        for (const Pair& pair : mPairs)
            for (const double period : {-2.0, -1.0, 0.0, 1.0, 2.0}) all.add({pair.position + period, pair.value});
    std::vector<Pair>& pairs = all.mPairs;
    if (pairs.front().position > kResolution) pairs.insert(pairs.begin(), {0, pairs.front().value});
    if (pairs.back().position < 1 - kResolution) pairs.push_back({1, pairs.back().value});
    return pairs;
}

skNK::NKSharedHandle<nk_spline> ValueSpline::Spline(bool reversed) const {
    if (mPairs.empty()) return {};
    const std::vector<Pair> pairs = padded();
    const int last = static_cast<int>(pairs.size()) - 1;
    const auto step = [&](int span) { return pairs[span + 1].position - pairs[span].position; };
    const auto chord = [&](int span) { return (pairs[span + 1].value - pairs[span].value) / step(span); };

    std::vector<double> positions;
    std::vector<Vec3> points;
    for (int i = 0; i <= last; ++i) {
        // At the first and last pair both chords are the same one, and its slope comes back
        // unchanged.
        const Vec3 slope = slopeBetween(chord(std::max(i - 1, 0)), chord(std::min(i, last - 1)));
        positions.push_back(pairs[i].position);
        // Points a third of a step away along the slope give a cubic that slope at the pair. Each
        // pair makes two points, matching the double inner knots: three pairs make six.
        points.push_back(pairs[i].value - (i > 0 ? step(i - 1) / 3 : 0) * slope);
        points.push_back(pairs[i].value + (i < last ? step(i) / 3 : 0) * slope);
    }
    const nk::Spline function =
        restricted(nk::Spline(nk::Basis::clamped(3, positions, 2), points, {}, mDimension), {0, 1});
    return skNK::NKSharedHandle<nk_spline>(toRecord(reversed ? nk::reversed(function) : function));
}

// A value of zero must be matched exactly, because the tolerance for values is relative.
bool ValueSpline::equivalent(const ValueSpline& other) const {
    const auto same = [](const Pair& a, const Pair& b) {
        return std::abs(a.position - b.position) <= kRounding &&
               distance(a.value, b.value) <= kRounding * norm(a.value);
    };
    return mDimension == other.mDimension && mPeriodic == other.mPeriodic &&
           std::equal(mPairs.begin(), mPairs.end(), other.mPairs.begin(), other.mPairs.end(), same);
}

}  // namespace skModeling
