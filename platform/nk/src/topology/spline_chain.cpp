/*
 * Lets a row of splines be used as one curve with a single running parameter. The constructor
 * closes the gaps between their domains, and the lookups, the joints and the cutting of parts all
 * depend on that.
 */
#include "spline_chain.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/reshape.h>

namespace nk {

SplineChain::SplineChain(std::vector<Spline> splines) : mSplines(std::move(splines)) {
    // Going in order carries each shift onwards: domains 0..1, 5..7 and 7..8 become 0..1, 1..3 and
    // 3..4.
    for (std::size_t k = 1; k < mSplines.size(); ++k) {
        const double start = mSplines[k - 1].domain().hi;
        const Interval own = mSplines[k].domain();
        if (own.lo != start) mSplines[k].basis.setDomain({start, start + own.length()});
    }
}

SplineChain::SplineChain(const nk_curve* curve) : SplineChain(flatten(curve)) {}

CurvePoint SplineChain::evaluate(double t, Limit limit) const {
    const auto endsBefore = [&](const Spline& spline) {
        return limit == Limit::FromLeft ? spline.domain().hi < t : spline.domain().hi <= t;
    };
    // The last spline is left out of the search, so a parameter past the end still falls to it. At
    // a joint, the limit decides which neighbour answers.
    return std::partition_point(mSplines.begin(), mSplines.end() - 1, endsBefore)->evaluate(t, 1, limit);
}

std::vector<double> SplineChain::joints() const {
    std::vector<double> joints;
    for (const Spline& spline : mSplines) {
        for (const double kink : spline.basis.kinks()) joints.push_back(kink);
        joints.push_back(spline.domain().hi);
    }
    // The last end pushed is the end of the chain, which is not a joint.
    joints.pop_back();
    return joints;
}

double SplineChain::closest(const Vec3& target) const {
    CurveFoot best;
    for (const Spline& spline : mSplines)
        if (const CurveFoot foot = closestPoint(spline, target); foot.distance < best.distance) best = foot;
    return best.t;
}

nk_curve* SplineChain::part(Interval range) const {
    std::vector<Spline> parts;
    for (const Spline& spline : mSplines) {
        const Interval shared{std::max(range.lo, spline.domain().lo), std::min(range.hi, spline.domain().hi)};
        // Splines outside the range give a negative length. The small threshold also drops slivers
        // left by rounding when the range ends at a joint.
        if (shared.length() > 1e-12 * range.length()) parts.push_back(restricted(spline, shared));
    }
    return toCurve(parts);
}

}  // namespace nk
