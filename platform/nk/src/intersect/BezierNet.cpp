/*
 * Holds one Bézier span or patch as a net of control points and halves it on demand. The
 * constructors extract the piece, store its points row by row with u running fastest, and call
 * `measure`, which caches how bent the net is and where to halve it. `halves` must measure again,
 * as its results start as copies.
 */
#include "intersect/BezierNet.h"

#include <nk/reshape.h>

namespace nk {

// With one row, the corners coincide in pairs: the chord along u is end minus start, and the chord
// along v is zero.
BezierNet::BezierNet(const Spline& spline, int span)
    : mCountU(spline.degree() + 1), mCountV(1), mRange{spline.basis.range(span), {}} {
    const Spline bezier = bezierSpan(spline, span);
    for (int i = 0; i < mCountU; ++i) mPoints.push_back({bezier.cv(i), bezier.weight(i)});
    measure();
}

BezierNet::BezierNet(const Surface& surface, int spanU, int spanV)
    : mCountU(surface.u.degree + 1),
      mCountV(surface.v.degree + 1),
      mRange{surface.u.range(spanU), surface.v.range(spanV)} {
    const Surface bezier = bezierPatch(surface, spanU, spanV);
    mPoints.reserve(static_cast<std::size_t>(mCountU) * mCountV);
    for (int j = 0; j < mCountV; ++j)
        for (int i = 0; i < mCountU; ++i) mPoints.push_back({bezier.cv(i, j), bezier.weight(i, j)});
    measure();
}

Box BezierNet::box() const {
    Box box;
    for (const ControlPoint& point : mPoints) box.add(point.position);
    return box;
}

Vec3 BezierNet::chord(Direction direction) const {
    const auto [low, highU, highV, high] = corners();
    return 0.5 * (high - low + (direction == Direction::U ? highU - highV : highV - highU));
}

Vec3 BezierNet::centre() const {
    const auto [low, highU, highV, high] = corners();
    return 0.25 * (low + highU + highV + high);
}

// Since the weights are positive, the piece lies within the hull of its control points, so this
// range bounds it too. It scales with the length of `axis`.
Interval BezierNet::extentAlong(const Vec3& axis) const {
    Interval extent{kInfinity, -kInfinity};
    for (const ControlPoint& point : mPoints) {
        const double along = dot(point.position, axis);
        extent = {std::min(extent.lo, along), std::max(extent.hi, along)};
    }
    return extent;
}

std::array<BezierNet, 2> BezierNet::halves(Direction direction) const {
    std::array<BezierNet, 2> result{*this, *this};
    auto& [low, high] = result;
    const auto [count, length, lineStep, pointStep] = lines(direction);
    for (int line = 0; line < count; ++line) {
        // De Casteljau's scheme, run in place, leaves the upper half behind.
        ControlPoint* work = &high.mPoints[line * lineStep];
        for (int round = 1; round < length; ++round) {
            for (int i = 0; i < length - round; ++i) {
                ControlPoint& a = work[i * pointStep];
                const ControlPoint& b = work[(i + 1) * pointStep];
                const double sum = a.weight + b.weight;
                // The midpoint in homogeneous coordinates: positions 0 and 4 with weights 1 and 3
                // give 0 + 3/4 * 4 = 3 with weight 2. Going upwards in `i` keeps `b` unchanged
                // until it has been used.
                a = {a.position + (a.weight == b.weight ? 0.5 : b.weight / sum) * (b.position - a.position), sum / 2};
            }
            // After each round the first point is the next one of the lower half; its point 0 is
            // already right from the copy.
            low.mPoints[line * lineStep + round * pointStep] = work[0];
        }
    }
    low.mRange[direction].hi = high.mRange[direction].lo = mRange[direction].mid();
    low.measure();
    high.measure();
    return result;
}

// For 4 points along u and 3 along v, this gives {3, 4, 4, 1} along u and {4, 3, 1, 4} along v.
BezierNet::Lines BezierNet::lines(Direction direction) const {
    return direction == Direction::U ? Lines{mCountV, mCountU, mCountU, 1} : Lines{mCountU, mCountV, 1, mCountU};
}

std::array<Vec3, 4> BezierNet::corners() const {
    return {mPoints.front().position, mPoints[mCountU - 1].position, mPoints[mPoints.size() - mCountU].position,
            mPoints.back().position};
}

double BezierNet::bendAlong(Direction direction) const {
    const auto [count, length, lineStep, pointStep] = lines(direction);
    double farthest = 0;
    for (int line = 0; length > 2 && line < count; ++line) {
        const ControlPoint* points = &mPoints[line * lineStep];
        const Vec3 step = points[(length - 1) * pointStep].position - points[0].position;
        const double reciprocal = squaredNorm(step) > 0 ? 1 / squaredNorm(step) : 0;
        for (int i = 1; i < length - 1; ++i) {
            const Vec3 offset = points[i * pointStep].position - points[0].position;
            // The clamp measures to the segment, not to its line, so a point beyond an end counts
            // as bent.
            const double along = std::clamp(dot(offset, step) * reciprocal, 0.0, 1.0);
            farthest = std::max(farthest, squaredNorm(offset - along * step));
        }
    }
    return std::sqrt(farthest);
}

void BezierNet::measure() {
    const double bendU = bendAlong(Direction::U);
    const double bendV = bendAlong(Direction::V);
    const Vec3 chordU = chord(Direction::U);
    const Vec3 chordV = chord(Direction::V);
    const auto [low, highU, highV, high] = corners();
    // The corners lie a quarter of this difference off their mean plane: heights 0.1, -0.1, -0.1,
    // 0.1 give 0.4 / 4 = 0.1.
    const double twist = std::abs(dot(high - highU - (highV - low), normalized(cross(chordU, chordV)))) / 4;
    mBend = std::max({bendU, bendV, twist});
    // If twist dominates, the longer side is halved. Ties go to u, so a curve is halved along u.
    const bool alongU = twist > std::max(bendU, bendV) ? squaredNorm(chordU) >= squaredNorm(chordV) : bendU >= bendV;
    mMostBent = alongU ? Direction::U : Direction::V;
}

}  // namespace nk
