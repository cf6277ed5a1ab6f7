/*
 * Joins curves into one path over [0, 1] and re-times part of it so that the parameter grows with
 * length, bending or another quantity. The constructor of Chain settles each curve's direction and
 * share of the range, and locate() turns a chain parameter into a place on one curve, which the
 * evaluators build on. ChainMeasure sums density() over short steps between knots, then maps both
 * ways with a cubic in each step. Check valid() before using its mappings, as they need at least
 * one step.
 */
#include "fit/Chain.h"

#include <defn/hermite.h>

namespace defn {

using namespace nk;

namespace {

constexpr int kStepsPerSpan = 8;
constexpr int kLeastSteps = 256;
/// The fraction of a curve by which a one-sided limit keeps off a knot.
constexpr double kNudge = 1e-11;

Vec3 endOf(const ContactTrace& curve, bool last) { return curve.point(curve.domain().at(last)); }

double gapTo(const ContactTrace& curve, const Vec3& point) {
    return std::min(distance(endOf(curve, false), point), distance(endOf(curve, true), point));
}

/// The cubic from 0 to 1 with these end slopes, which are limited so that it never falls.
double eased(double x, double startSlope, double endSlope) {
    // With both slopes 1 the result is x itself. Slopes far above 3 could make the cubic fall
    // between its ends. The limit also turns the infinite slope that chainParameterAt() gets from
    // a zero density into 3.
    const double y = 1 - x;
    return x * x * (3 - 2 * x) + x * y * (std::min(startSlope, 3.0) * y - std::min(endSlope, 3.0) * x);
}

}  // namespace

Chain::Chain(std::vector<ContactTrace> curves) : mCurves(std::move(curves)), mStarts{0} {
    const ContactTrace& first = mCurves.front();
    // The middle is used because the two ends of a closed curve coincide and would give a size of
    // zero.
    mSize = distance(endOf(first, false), first.point(first.domain().mid()));
    // Both ends of the first curve may meet the second, as the halves of a circle do.
    const double slack = 1e-3 * mSize;
    mBackwards.push_back(mCurves.size() > 1 &&
                         gapTo(mCurves[1], endOf(first, false)) + slack < gapTo(mCurves[1], endOf(first, true)));
    for (std::size_t i = 1; i < mCurves.size(); ++i) {
        // The joint is where the previous curve finishes in its own direction, so directions must
        // be settled in order.
        const Vec3 joint = endOf(mCurves[i - 1], !mBackwards.back());
        mBackwards.push_back(distance(endOf(mCurves[i], true), joint) < distance(endOf(mCurves[i], false), joint));
        mSize = std::max(mSize, distance(joint, endOf(first, false)));
    }
    // Ranges of length 1 and 3 give starts 0, 1 and 4, which the division by the total turns into
    // 0, 0.25 and 1.
    for (const ContactTrace& curve : mCurves) mStarts.push_back(mStarts.back() + curve.domain().length());
    const double total = mStarts.back();
    for (double& start : mStarts) start /= total;
}

Chain::Place Chain::locate(double t, Limit limit) const {
    // The outermost starts stay out of the search, so t = 1 falls in the last curve and not beyond
    // it. At a joint the limit decides: with starts 0, 0.25 and 1, t = 0.25 gives curve 0 from the
    // left and curve 1 from the right.
    const auto next = std::partition_point(mStarts.begin() + 1, mStarts.end() - 1, [&](double start) {
        return limit == Limit::FromLeft ? start < t : start <= t;
    });
    const auto index = static_cast<std::size_t>(next - mStarts.begin() - 1);
    const Interval share{next[-1], *next}, domain = mCurves[index].domain();
    const double fraction = share.fractionOf(t), rate = domain.length() / share.length();
    return {mCurves[index], domain.at(mBackwards[index] ? 1 - fraction : fraction), mBackwards[index] ? -rate : rate};
}

Vec3 Chain::point(double t) const {
    const Place place = locate(t, Limit::FromRight);
    return place.curve.point(place.t);
}

Vec3 Chain::velocity(double t, Limit limit) const {
    // The nudge also picks the side at a knot inside a curve, where the choice of curve in
    // locate() makes no difference.
    const Place place = locate(t + (limit == Limit::FromLeft ? -kNudge : kNudge), limit);
    return place.rate * place.curve.evaluate(place.t).d1;
}

double Chain::density(FitMethod method, double t, Limit limit) const {
    if (method == FitMethod::Parameter) return 1;
    const Place place = locate(t + (limit == Limit::FromLeft ? -kNudge : kNudge), limit);
    if (method == FitMethod::SurfaceUV) return norm(place.rate * place.curve.curve().evaluate(place.t, 1).d1);
    const CurvePoint p = place.curve.evaluate(place.t);
    const double speed = norm(place.rate * p.d1);
    if (method != FitMethod::Curvature) return speed;
    // Curvature times size has no unit, so the pace doesn't depend on the scale of the model. The
    // cap holds the factor below to about 31.6, the fourth root of 1e6.
    const double bend = std::min(mSize * norm(byArcLength(p).d2), 1e3);
    return speed * std::pow(1 + bend * bend, 0.25);
}

std::vector<double> Chain::knotsIn(Interval range) const {
    std::vector<double> knots;
    for (std::size_t i = 0; i < mCurves.size(); ++i)
        for (const double t : mCurves[i].curve().basis.breakpoints()) {
            const double fraction = mCurves[i].domain().fractionOf(t);
            knots.push_back(Interval{mStarts[i], mStarts[i + 1]}.at(mBackwards[i] ? 1 - fraction : fraction));
        }
    // Knots within 1e-9 of an end are dropped in favour of the exact end, which leaves no sliver
    // of a span there.
    std::erase_if(knots, [&](double t) { return !range.contains(t, -100 * kNudge); });
    knots.insert(knots.end(), {range.lo, range.hi});
    std::sort(knots.begin(), knots.end());
    knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
    return knots;
}

ChainMeasure::ChainMeasure(const Chain& chain, Interval range, const FitPace& pace) {
    const std::vector<double> knots = chain.knotsIn(range);
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        const Interval span{knots[k], knots[k + 1]};
        // A span of half the range gets 128 steps, while a hundredth of it would get 2 and is
        // raised to 8.
        const int steps = std::max(kStepsPerSpan, static_cast<int>(kLeastSteps * span.length() / range.length()));
        for (int i = 0; i < steps; ++i) mSteps.push_back({{span.at(1.0 * i / steps), span.at((i + 1.0) / steps)}, {}});
    }
    const double factor = std::clamp(pace.factor, 0.0, 1.0);
    // The two shares add up to 1, so a blend also ends at 1. Both methods must be measurable, even
    // one whose share is 0.
    const bool measured = pace.method == FitMethod::Blend
                              ? add(chain, pace.low, 1 - factor) && add(chain, pace.high, factor)
                              : add(chain, pace.method, 1);
    // A step without measure would cause a division by zero below. When add() has failed, every
    // step goes, which is what valid() reports.
    std::erase_if(mSteps, [&](const Step& step) { return !measured || !(step.measure.length() > 0); });
    for (Step& step : mSteps) {
        step.startDensity *= step.chain.length() / step.measure.length();
        step.endDensity *= step.chain.length() / step.measure.length();
    }
}

bool ChainMeasure::add(const Chain& chain, FitMethod method, double share) {
    std::vector<Step> own = mSteps;
    double total = 0;
    for (Step& step : own) {
        step.startDensity = chain.density(method, step.chain.lo, Limit::FromRight);
        step.endDensity = chain.density(method, step.chain.hi, Limit::FromLeft);
        const double middle = chain.density(method, step.chain.mid(), Limit::FromRight);
        // This is Simpson's rule: densities 1, 2 and 3 give a mean of (1 + 8 + 3) / 6 = 2.
        step.measure = {total, total + step.chain.length() * (step.startDensity + 4 * middle + step.endDensity) / 6};
        total = step.measure.hi;
    }
    if (!(total > 0) || !std::isfinite(total)) return false;
    for (std::size_t i = 0; i < own.size(); ++i) {
        mSteps[i].measure.lo += share * (own[i].measure.lo / total);
        mSteps[i].measure.hi += share * (own[i].measure.hi / total);
        mSteps[i].startDensity += share * own[i].startDensity / total;
        mSteps[i].endDensity += share * own[i].endDensity / total;
    }
    return true;
}

// One search serves both mappings because the steps ascend in chain parameter and in measure
// alike. The last step is the fallback for a value at the very end.
const ChainMeasure::Step& ChainMeasure::stepAt(Interval Step::*axis, double value) const {
    return *std::partition_point(mSteps.begin(), mSteps.end() - 1,
                                 [&](const Step& step) { return (step.*axis).hi <= value; });
}

double ChainMeasure::at(double chainParameter) const {
    const Step& step = stepAt(&Step::chain, chainParameter);
    return step.measure.at(eased(step.chain.fractionOf(chainParameter), step.startDensity, step.endDensity));
}

double ChainMeasure::chainParameterAt(double measure) const {
    const Step& step = stepAt(&Step::measure, measure);
    // Reciprocal slopes make this the inverse of at() at the ends of a step, but only
    // approximately in between.
    return step.chain.at(eased(step.measure.fractionOf(measure), 1 / step.startDensity, 1 / step.endDensity));
}

double ChainMeasure::rateAt(double chainParameter, Limit limit) const {
    const double nudge = limit == Limit::FromLeft ? -1e-8 : 1e-8, here = at(chainParameter);
    return (chainParameterAt(here + nudge) - chainParameterAt(here)) / nudge;
}

}  // namespace defn
