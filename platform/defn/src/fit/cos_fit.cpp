/*
 * Fits one spline to a chain of curves on surfaces, either to a tolerance or with a given number
 * of spans. The two entry points at the end gather traces and options and call fitChain(), which
 * checks them and builds the chain. PacedFit then fits the chain at one pace, while bestFit()
 * tries several paces and keeps the best result. Failure at any stage travels back as an empty
 * optional or an invalid spline.
 */
#include <defn/cos_fit.h>

#include "fit/Chain.h"

#include <nk/closest.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/reshape.h>

namespace defn {

using namespace nk;

namespace {

constexpr int kMostSpans = 10000;
/// A velocity that changes by more than this fraction at once has a kink.
constexpr double kKink = 1e-3;

/// The fit of a chain at one pace.
class PacedFit {
public:
    // The pace is used up in building the measure, but the chain and the options are held by
    // reference and must outlive this object.
    PacedFit(const Chain& chain, const ChainFitOptions& options, const FitPace& pace)
        : mChain(chain), mOptions(options), mMeasure(chain, options.range, pace) {}

    /// With the distance from the chain as its error, whatever the parameters.
    std::optional<CurveFit> run() const {
        if (!mMeasure.valid()) return std::nullopt;
        Spline spline = mOptions.tolerance > 0 ? toTolerance() : segmented();
        if (!spline.valid()) return std::nullopt;
        const int samples = 16 + 2 * spline.count();
        double error = 0;
        for (int i = 0; i < samples; ++i) {
            // Samples sit in the middle of equal parts: a count of 8 gives 32 of them, at 1/64,
            // 3/64 and so on. The spline was fitted over the same x, so the search for the closest
            // point starts there.
            const double x = (i + 0.5) / samples;
            error = std::max(error, closestPointNear(spline, point(x), x, {0, 1}).distance);
        }
        return CurveFit{std::move(spline), error};
    }

private:
    Vec3 point(double x) const { return mChain.point(mMeasure.chainParameterAt(x)); }
    // By the chain rule this is the derivative by the measure, which is the parameter of the
    // fitted spline.
    Vec3 velocityAt(double t, Limit limit) const { return mMeasure.rateAt(t, limit) * mChain.velocity(t, limit); }

    Spline fit(const CurveFitOptions& options) const {
        const auto fit = fitCurve([this](double x) { return point(x); }, options);
        // A tolerance of 0 accepts the fit whatever its error. Otherwise a fit that misses the
        // tolerance becomes an empty spline.
        return fit && (options.tolerance == 0 || fit->error <= options.tolerance) ? fit->spline : Spline{};
    }

    FitLayout layout() const { return {.degree = mOptions.degree, .spans = mOptions.spans}; }

    Spline toTolerance() const {
        FitLayout kinked = layout();
        const std::vector<double> knots = mChain.knotsIn(mOptions.range);
        for (std::size_t i = 1; i + 1 < knots.size(); ++i) {
            // Since these velocities are by the measure, a jump in speed alone is no kink when the
            // measure is length. Under Parameter, speeds of 1 and 2 in the same direction do
            // differ, and the spline gets a break.
            const Vec3 before = velocityAt(knots[i], Limit::FromLeft), after = velocityAt(knots[i], Limit::FromRight);
            if (distance(before, after) > kKink * norm(before)) kinked.breaks.push_back(mMeasure.at(knots[i]));
        }
        return fit({kinked, mOptions.tolerance});
    }

    Spline segmented() const {
        switch (mOptions.segmentation) {
            case FitSegmentation::Nurbs:
                return fit({layout()});
            case FitSegmentation::Detach:
                return detached();
            case FitSegmentation::Bezier:
                // Position and derivative at both ends make four conditions, and a single span of
                // degree below 3 has fewer than four points to meet them.
                return spanBySpan(mOptions.degree >= 3);
            case FitSegmentation::BezierNoAlign:
                return spanBySpan(false);
            case FitSegmentation::BezierNoRefit: {
                const Spline whole = fit({layout()});
                return whole.valid() ? joined(bezierSpans(whole)) : whole;
            }
        }
        // A segmentation outside the enumeration ends up here, and run() then returns nothing.
        return {};
    }

    Spline detached() const {
        FitLayout broken = layout();
        for (const double joint : mChain.joints())
            if (mOptions.range.contains(joint)) broken.breaks.push_back(mMeasure.at(joint));
        return fit({broken});
    }

    Spline spanBySpan(bool aligned) const {
        const auto derivative = [&](double x, Limit limit) {
            const Vec3 velocity = velocityAt(mMeasure.chainParameterAt(x), limit);
            return aligned ? std::vector{velocity.x, velocity.y, velocity.z} : std::vector<double>{};
        };
        std::vector<Spline> spans;
        for (int i = 0; i < mOptions.spans; ++i) {
            const Interval range{1.0 * i / mOptions.spans, (i + 1.0) / mOptions.spans};
            // Neighbouring spans take the derivative at their shared end from opposite sides.
            // Where the chain is smooth the two agree, so aligned spans meet without a kink.
            spans.push_back(fit({.layout = {.domain = range, .degree = mOptions.degree},
                                 .startDerivatives = derivative(range.lo, Limit::FromRight),
                                 .endDerivatives = derivative(range.hi, Limit::FromLeft)}));
            if (!spans.back().valid()) return {};
        }
        return joined(spans);
    }

    const Chain& mChain;
    const ChainFitOptions& mOptions;
    ChainMeasure mMeasure;
};

std::optional<CurveFit> bestFit(const Chain& chain, const ChainFitOptions& options) {
    // A lower count wins before a smaller error: 8 with an error of 0.01 beats 9 with 0.001. In a
    // full tie the method tried first stays.
    const auto rank = [](const CurveFit& fit) { return std::pair(fit.spline.count(), fit.error); };
    std::optional<CurveFit> best;
    for (const FitMethod method :
         {FitMethod::Parameter, FitMethod::Chordal, FitMethod::Curvature, FitMethod::SurfaceUV}) {
        std::optional<CurveFit> fit = PacedFit(chain, options, {method}).run();
        if (fit && (!best || rank(*fit) < rank(*best))) best = std::move(fit);
    }
    return best;
}

/// Empty when a pair lacks its geometry.
std::vector<ContactTrace> tracesOf(int count, nk_surface* const* surfaces, nk_curve* const* curves) {
    std::vector<ContactTrace> traces;
    for (int i = 0; i < count; ++i) {
        // One missing curve empties the whole list, so that fitChain() gives an empty spline
        // instead of bridging a gap.
        if (!curves[i]) return {};
        auto trace = ContactTrace::of(
            qb_msf_contact{.kind = qb_msf_contact::kCurveOnSurface, .cos = curves[i]->first, .support = surfaces[i]});
        if (!trace) return {};
        traces.push_back(std::move(*trace));
    }
    return traces;
}

ChainFitOptions optionsOf(bool useRange, const Interval* range, int degree) {
    ChainFitOptions options;
    // A range needs both the flag and the pointer to count, and a degree of 0 keeps the default.
    if (useRange && range) options.range = *range;
    if (degree != 0) options.degree = degree;
    return options;
}

}  // namespace

Spline fitChain(std::vector<ContactTrace> curves, const ChainFitOptions& given) {
    ChainFitOptions options = given;
    // A range of -0.5 to 0.4 becomes 0 to 0.4. One of 1.2 to 1.5 becomes 1.2 to 1, whose negative
    // length is rejected below, as is a NaN.
    options.range = {std::max(given.range.lo, 0.0), std::min(given.range.hi, 1.0)};
    const FitMethod method = options.pace.method;
    if (curves.empty() || !(options.range.length() > 0) || options.spans < 1 || options.spans > kMostSpans) return {};
    if (method < FitMethod::Parameter || method > FitMethod::Blend) return {};
    // This must follow the check for an empty list, because the constructor reads the first curve.
    const Chain chain(std::move(curves));
    const auto fit =
        method == FitMethod::BestFit ? bestFit(chain, options) : PacedFit(chain, options, options.pace).run();
    return fit ? fit->spline : Spline{};
}

}  // namespace defn

void qb_fit_COS_chain_default(int count, nk_surface* const* surfaces, nk_curve* const* curves, bool useRange,
                              const nk::Interval* range, double tolerance, int degree, nk_spline** result) {
    // A tolerance that is zero, negative or NaN writes a null result without any fitting.
    defn::ChainFitOptions options = defn::optionsOf(useRange, range, degree);
    options.tolerance = tolerance;
    *result = tolerance > 0 ? nk::toRecord(fitChain(defn::tracesOf(count, surfaces, curves), options)) : nullptr;
}

void qb_fit_COS_chain_explicit(int count, nk_surface* const* surfaces, nk_curve* const* curves, bool useRange,
                               const nk::Interval* range, int degree, int spans, defn::FitSegmentation segmentation,
                               const defn::FitPace& pace, nk_spline** result) {
    defn::ChainFitOptions options = defn::optionsOf(useRange, range, degree);
    // Zero means that the caller leaves the number of spans at its default.
    if (spans != 0) options.spans = spans;
    options.segmentation = segmentation;
    options.pace = pace;
    *result = nk::toRecord(fitChain(defn::tracesOf(count, surfaces, curves), options));
}
