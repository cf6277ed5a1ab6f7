/*
 * Cuts curves into Bézier pieces that turn little, and answers proximity questions about them.
 * `cut` takes each non-empty span and `appendTo` halves it until its control polygon keeps close
 * to the direction of its chord; the constructor measures box, bulge and spread for each piece.
 * Pieces point to their spline, so the curve passed to `cut` must outlive them.
 */
#include "intersect/CurvePiece.h"

#include <nk/reshape.h>

#include "measure/descend.h"

namespace nk {

CurvePiece::CurvePiece(const Spline& spline, int splineIndex, int span, Interval range,
                       std::vector<ControlPoint> polygon)
    : mSpline(&spline), mSplineIndex(splineIndex), mSpan(span), mRange(range), mPolygon(std::move(polygon)) {
    const Vec3 start = mPolygon.front().point;
    const Vec3 chord = mPolygon.back().point - start;
    mAxis = normalized(chord);
    // Legs no longer than rounding error have no reliable direction and are left out of the
    // spread. This also skips the first pass, where the leg has length zero.
    const double noise = 1e-14 * norm(start);
    double leastCosine = 1;
    Vec3 previous = start;
    for (const ControlPoint& cv : mPolygon) {
        mBox.add(cv.point);
        mBulge = std::max(
            mBulge, distance(cv.point - start, std::clamp(dot(cv.point - start, mAxis), 0.0, norm(chord)) * mAxis));
        if (const double length = distance(previous, cv.point); length > noise)
            leastCosine = std::min(leastCosine, dot(cv.point - previous, mAxis) / length);
        previous = cv.point;
    }
    mSpread = std::acos(std::max(leastCosine, -1.0));
}

std::vector<CurvePiece> CurvePiece::cut(std::span<const Spline> curve) {
    std::vector<CurvePiece> pieces;
    for (int index = 0; index < std::ssize(curve); ++index) {
        const Spline& spline = curve[index];
        for (const int span : spline.basis.nonEmptySpans()) {
            const Spline bezier = bezierSpan(spline, span);
            std::vector<ControlPoint> polygon;
            for (int i = 0; i < bezier.count(); ++i) polygon.push_back({bezier.cv(i), bezier.weight(i)});
            // Boxes and extents bound the curve only if the weights are positive, so other spans
            // yield no piece.
            if (std::all_of(polygon.begin(), polygon.end(),
                            [](const ControlPoint& cv) { return isFinite(cv.point) && cv.weight > 0; }))
                CurvePiece(spline, index, span, bezier.domain(), std::move(polygon)).appendTo(pieces, 0);
        }
    }
    return pieces;
}

void CurvePiece::appendTo(std::vector<CurvePiece>& pieces, int depth) const {
    // Only a cusp goes on turning however short its piece.
    constexpr double kWidestSpread = 0.5;
    // Bounds the work at 2^12 = 4096 pieces for one span.
    constexpr int kDeepest = 12;
    if (mSpread <= kWidestSpread || depth == kDeepest) return pieces.push_back(*this);
    for (const CurvePiece& half : halves()) half.appendTo(pieces, depth + 1);
}

std::array<CurvePiece, 2> CurvePiece::halves() const {
    std::vector<ControlPoint> lower, upper = mPolygon;
    lower.reserve(upper.size());
    for (std::size_t size = upper.size(); size > 0; --size) {
        // The front point before each round is the next one of the lower half, while `upper`
        // shrinks in place to the upper half. Both halves end up sharing the middle point exactly.
        lower.push_back(upper.front());
        for (std::size_t i = 0; i + 1 < size; ++i) {
            const double sum = upper[i].weight + upper[i + 1].weight;
            upper[i] = {upper[i].point + upper[i + 1].weight / sum * (upper[i + 1].point - upper[i].point), sum / 2};
        }
    }
    return {CurvePiece(*mSpline, mSplineIndex, mSpan, {mRange.lo, mRange.mid()}, std::move(lower)),
            CurvePiece(*mSpline, mSplineIndex, mSpan, {mRange.mid(), mRange.hi}, std::move(upper))};
}

CurveFoot CurvePiece::closest(const Vec3& target) const {
    const Vec3 start = mPolygon.front().point;
    const double length = distance(start, mPolygon.back().point);
    // The target's place along the chord gives the first guess, kept off the ends: 1.3 becomes
    // 0.99. A chord without length starts from the middle.
    const double fraction = length > 0 ? std::clamp(dot(target - start, mAxis) / length, 0.01, 0.99) : 0.5;
    return descendCurve([this](double t) { return evaluate(t, 2); }, target, mRange.at(fraction), mRange);
}

Interval CurvePiece::extentAlong(const Vec3& direction) const {
    Interval extent{kInfinity, -kInfinity};
    for (const ControlPoint& cv : mPolygon)
        extent = {std::min(extent.lo, dot(cv.point, direction)), std::max(extent.hi, dot(cv.point, direction))};
    return extent;
}

// Tries the boxes first, then the direction square to each piece's axis towards the other's
// middle. True proves a gap wider than `margin`; false proves nothing, as other directions are not
// tried.
bool CurvePiece::isApartFrom(const CurvePiece& other, double margin) const {
    const auto separates = [&](const CurvePiece& a, const CurvePiece& b) {
        const Vec3 offset = lerp(b.mPolygon.front().point, b.mPolygon.back().point, 0.5) - a.mPolygon.front().point;
        const Vec3 across = normalized(offset - dot(offset, a.mAxis) * a.mAxis);
        return b.extentAlong(across).lo > a.extentAlong(across).hi + margin;
    };
    return !mBox.overlaps(other.mBox, margin) || separates(*this, other) || separates(other, *this);
}

bool CurvePiece::isTransversalTo(const CurvePiece& other) const {
    const double angle = angleBetween(mAxis, other.mAxis);
    // The angle is folded, since the sense of travel does not matter. Spreads of 0.1 and 0.15
    // require more than 0.5 radians; two spreads of 0.5 would require 2, more than a right angle,
    // and so fail.
    return std::min(angle, kPi - angle) > 2 * (mSpread + other.mSpread);
}

}  // namespace nk
