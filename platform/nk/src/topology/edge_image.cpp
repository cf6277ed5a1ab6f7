/*
 * Carries a parameter curve through a chart into space and answers questions about the result by
 * sampling it. The constructor evaluates the curve at its probe parameters and keeps the points
 * with their running chord lengths, and the other methods search these tables. A rough answer from
 * the polyline is then refined on the exact curve, by a bracketed Newton iteration for closest
 * points and by bisection for crossings. An empty probe list marks an image that is not valid, so
 * `valid()` has to hold before the tables are read.
 */
#include "edge_image.h"

#include "ruler.h"

namespace nk {

EdgeImage::EdgeImage(const Chart& chart, SplineChain pcurve) : mChart(&chart), mPcurve(std::move(pcurve)) {
    if (mPcurve.empty()) return;
    mParameters = probeParameters();
    mProbes.reserve(mParameters.size());
    mLengths.reserve(mParameters.size());
    for (const double t : mParameters) {
        const EdgePoint probe = at(t);
        mLengths.push_back(mProbes.empty() ? 0 : mLengths.back() + distance(mProbes.back().point, probe.point));
        mProbes.push_back(probe);
    }
    // One infinite or NaN probe point spoils the running sum from there on, so testing the total
    // covers them all.
    if (!std::isfinite(length())) mProbes.clear();
}

// The parameter curve's own probes, and about where it passes those of the surface.
std::vector<double> EdgeImage::probeParameters() const {
    std::vector<double> parameters;
    for (const Spline& spline : mPcurve.splines()) {
        const std::vector<double> own = probesOf(spline.basis);
        Vec2 from = spline.point(own.front()).xy();
        for (std::size_t k = 1; k < own.size(); ++k) {
            const Vec2 to = spline.point(own[k]).xy();
            for (const Direction direction : {Direction::U, Direction::V}) {
                const std::vector<double>& lines = mChart->probes(direction);
                const Interval step{from[direction], to[direction]};
                // A line counts only strictly between the two values, and its parameter is
                // interpolated along the step. With own probes at 0 and 1 and u falling from 4 to
                // 2, the line u = 2.5 has fraction (2.5 - 4) / (2 - 4) = 0.75 and adds 0.75.
                for (auto line = std::upper_bound(lines.begin(), lines.end(), std::min(step.lo, step.hi));
                     line != lines.end() && *line < std::max(step.lo, step.hi); ++line)
                    parameters.push_back(Interval{own[k - 1], own[k]}.at(step.fractionOf(*line)));
            }
            parameters.push_back(own[k]);
            from = to;
        }
    }
    std::sort(parameters.begin(), parameters.end());
    return marksWithin(parameters, domain());
}

double EdgeImage::lengthAt(double t) const { return valueAmong(mLengths, positionAmong(mParameters, t)); }

double EdgeImage::parameterAt(double length) const { return valueAmong(mParameters, positionAmong(mLengths, length)); }

EdgePoint EdgeImage::at(double t) const {
    const CurvePoint onPlane = mPcurve.evaluate(t);
    const Vec2 uv = onPlane.point.xy();
    const SurfacePoint onSurface = mChart->evaluate(uv);
    // The chain rule. The speed is in space per unit of t, and where it is zero the tangent stays
    // zero instead of being divided by it.
    const Vec3 velocity = onPlane.d1.x * onSurface.du + onPlane.d1.y * onSurface.dv;
    const double speed = norm(velocity);
    return {t, uv, onSurface.point, speed > 0 ? velocity * (1 / speed) : Vec3{}, speed, mChart->normal(uv, onSurface)};
}

EdgePoint EdgeImage::atTowards(double t, double other) const {
    // Tangent, speed and normal come from a millionth of the way towards `other`, so that at a
    // corner or crease they belong to that side. The position is then put back to that at `t`
    // itself.
    EdgePoint beside = at(t + 1e-6 * (other - t));
    beside.t = t;
    beside.uv = mPcurve.evaluate(t, other < t ? Limit::FromLeft : Limit::FromRight).point.xy();
    beside.point = mChart->evaluate(beside.uv).point;
    return beside;
}

EdgePoint EdgeImage::closest(const Vec3& target, double accuracy) const {
    double least = kInfinity;
    double seed = start().t;
    for (std::size_t k = 1; k < mProbes.size(); ++k) {
        const Vec3 chord = mProbes[k].point - mProbes[k - 1].point;
        const Vec3 offset = target - mProbes[k - 1].point;
        const double along = dot(offset, chord);
        // A chord of no length gives `along` = 0 and so never reaches the division. For a chord
        // (2, 0, 0) and an offset (3, 1, 0) the share 6 / 4 is cut to 1, and the gap is measured
        // from the chord's end.
        const double share = along > 0 ? std::min(1.0, along / squaredNorm(chord)) : 0;
        if (const double gap = squaredNorm(offset - share * chord); gap < least) {
            least = gap;
            seed = Interval{mProbes[k - 1].t, mProbes[k].t}.at(share);
        }
    }
    return closestNear(target, accuracy, seed, domain());
}

// Newton's method without the curvature term, which is small for a target near the curve, kept inside a shrinking
// bracket. A secant stands in for the slope once there is one, so that a distant target converges too.
EdgePoint EdgeImage::closestNear(const Vec3& target, double accuracy, double seed, Interval limits) const {
    constexpr int kMostSteps = 40;
    Interval bracket = limits;
    EdgePoint here = at(limits.clamp(seed));
    // No division by a zero speed follows: the tangent is zero there too, which makes `ahead` zero
    // and ends the loop.
    double slope = here.speed;
    for (int step = 0; step < kMostSteps; ++step) {
        const double ahead = dot(target - here.point, here.tangent);
        if (std::abs(ahead) <= accuracy) break;
        (ahead > 0 ? bracket.lo : bracket.hi) = here.t;
        double t = limits.clamp(here.t + ahead / slope);
        // A step that leaves the bracket is replaced by halving it, so a poor slope cannot throw
        // the search back past points already ruled out.
        if (!bracket.contains(t)) t = bracket.mid();
        if (t == here.t) break;
        const EdgePoint there = at(t);
        // The slope is how much `ahead` shrinks per unit of t. If it falls from 3 at t = 0 to 1 at
        // t = 0.5, the slope is 4 and the next step is 1 / 4. One that is not positive would step
        // the wrong way, so the speed replaces it.
        slope = (ahead - dot(target - there.point, there.tangent)) / (t - here.t);
        if (!(slope > 0)) slope = there.speed;
        here = there;
    }
    return here;
}

std::vector<double> EdgeImage::crossings(Direction direction, std::span<const double> lines) const {
    std::vector<double> found;
    if (lines.empty()) return found;
    // A curve that runs along a line strays to either side of it by rounding.
    const double noise = 1e-9 * mChart->surface().domain()[direction].length();
    for (std::size_t k = 1; k < mProbes.size(); ++k) {
        const double from = mProbes[k - 1].uv[direction];
        const double to = mProbes[k].uv[direction];
        if (std::abs(to - from) <= 2 * noise) continue;
        // `lines` must be ascending for this search. The range is widened by the noise so that a
        // line touched just at a probe is not missed; both neighbouring chords may then report it,
        // so results can repeat.
        for (auto line = std::lower_bound(lines.begin(), lines.end(), std::min(from, to) - noise);
             line != lines.end() && *line <= std::max(from, to) + noise; ++line) {
            Interval bracket{mProbes[k - 1].t, mProbes[k].t};
            for (int halving = 0; halving < 52; ++halving) {
                // On a rising chord the line is passed once the value is no longer below it, on a
                // falling one once it is.
                const bool passed = (mPcurve.evaluate(bracket.mid()).point.xy()[direction] < *line) != (from < to);
                (passed ? bracket.hi : bracket.lo) = bracket.mid();
            }
            found.push_back(bracket.hi);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<double> EdgeImage::corners() const {
    std::vector<double> corners;
    for (const double joint : mPcurve.joints()) {
        const CurvePoint before = mPcurve.evaluate(joint, Limit::FromLeft);
        const CurvePoint after = mPcurve.evaluate(joint);
        const SurfacePoint under = mChart->evaluate(after.point.xy());
        const auto inSpace = [&](const Vec3& d) { return d.x * under.du + d.y * under.dv; };
        // A derivative of zero has no direction to compare, so such a joint counts as a corner.
        const bool rests = squaredNorm(before.d1) == 0 || squaredNorm(after.d1) == 0;
        if (rests || angleBetween(inSpace(before.d1), inSpace(after.d1)) > kCornerAngle) corners.push_back(joint);
    }
    for (const Direction direction : {Direction::U, Direction::V})
        for (const double t : crossings(direction, mChart->creases(direction))) corners.push_back(t);
    std::sort(corners.begin(), corners.end());
    corners = marksWithin(corners, domain());
    return {corners.begin() + 1, corners.end() - 1};
}

}  // namespace nk
