/*
 * Chooses where curves and surfaces are sampled and how a fit is divided into spans. Samples
 * follow the non-empty spans of a basis, so a dense net gets more of them. A condition on the
 * parameter is turned into ranges by looking at given samples and bisecting where it changes. The
 * layout of a fit takes its degree and span limits from a structure and fits the breaks into them.
 */
#include "tools/sampling.h"

#include "tools/Chain.h"

#include <parlo/tolerances.h>

namespace skZRT {

namespace {

/// The breaks well inside the domain and apart from each other, in order.
std::vector<double> innerBreaks(nk::Interval domain, std::vector<double> breaks) {
    const double apart = 1e-6 * domain.length();
    // The negated test also drops a break that is not a number, which would upset the sort.
    std::erase_if(breaks, [&](double t) { return !(t > domain.lo + apart && t < domain.hi - apart); });
    std::sort(breaks.begin(), breaks.end());
    // Relies on the order from the sort; `unique` compares with the last break kept, so those that
    // stay are all more than `apart` from each other.
    const auto close = [&](double a, double b) { return b - a <= apart; };
    breaks.erase(std::unique(breaks.begin(), breaks.end(), close), breaks.end());
    return breaks;
}

/// Simple knots that cut the stretches between the breaks into `spans` spans in all, the longest into the most.
std::vector<double> knotsSharing(nk::Interval domain, std::span<const double> breaks, int spans) {
    const std::vector<nk::Interval> stretches = cutAt(domain, breaks);
    std::vector<int> shares(stretches.size(), 1);
    // Each spare span goes to the stretch whose spans are longest now. Stretches of 6 and 4 with 5
    // spans go from shares 1, 1 over 2, 1 and 2, 2 to 3, 2.
    for (int spare = spans - static_cast<int>(stretches.size()); spare > 0; --spare) {
        const auto widest = [&](std::size_t k) { return stretches[k].length() / shares[k]; };
        std::size_t best = 0;
        for (std::size_t k = 1; k < stretches.size(); ++k)
            if (widest(k) > widest(best)) best = k;
        ++shares[best];
    }
    std::vector<double> knots;
    for (std::size_t k = 0; k < stretches.size(); ++k)
        for (int i = 1; i < shares[k]; ++i) knots.push_back(stretches[k].at(static_cast<double>(i) / shares[k]));
    return knots;
}

}  // namespace

std::vector<double> samplesOf(const nk::Basis& basis, int perSpan, int leastTotal) {
    const std::vector<int> spans = basis.nonEmptySpans();
    // The second term rounds up so that the total is reached: 3 spans and a least total of 16 give
    // 15 / 3 + 1 = 6 steps each, 19 samples with the end.
    const int steps = std::max(perSpan, (leastTotal - 1) / static_cast<int>(spans.size()) + 1);
    std::vector<double> samples;
    for (const int span : spans)
        for (int i = 0; i < steps; ++i) samples.push_back(basis.range(span).at(static_cast<double>(i) / steps));
    samples.push_back(basis.domain().hi);
    return samples;
}

std::vector<nk::Vec2> samplesOf(const nk::Surface& surface) {
    const std::vector<double> alongU = samplesOf(surface.u, surface.u.degree + 1);
    std::vector<nk::Vec2> samples;
    for (const double v : samplesOf(surface.v, surface.v.degree + 1))
        for (const double u : alongU) samples.push_back({u, v});
    return samples;
}

std::vector<double> spanMiddles(const nk::Basis& basis) {
    std::vector<double> middles;
    for (const int span : basis.nonEmptySpans()) middles.push_back(basis.range(span).mid());
    return middles;
}

std::vector<nk::Interval> rangesWhere(const std::function<bool(double)>& holds, std::span<const double> samples) {
    // Keeps `inside` where the condition holds, so the end returned satisfies it too; 40 halvings
    // narrow the gap to about 1e-12 of a sample step.
    const auto lastHolding = [&](double inside, double outside) {
        for (int step = 0; step < 40; ++step) {
            const double middle = (inside + outside) / 2;
            (holds(middle) ? inside : outside) = middle;
        }
        return inside;
    };
    std::vector<nk::Interval> ranges;
    bool held = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const bool holding = holds(samples[i]);
        // The upper end 0 is a placeholder that the next statement replaces in the same pass. A
        // change and its reversal between two neighbouring samples go unseen.
        if (holding && !held) ranges.push_back({i == 0 ? samples[0] : lastHolding(samples[i], samples[i - 1]), 0});
        if (holding || held) ranges.back().hi = holding ? samples[i] : lastHolding(samples[i - 1], samples[i]);
        held = holding;
    }
    const double shortest = 1e-6 * (samples.back() - samples.front());
    // Drops ranges that amount to a single point, such as a condition that holds at one sample
    // alone.
    std::erase_if(ranges, [&](nk::Interval range) { return !(range.length() > shortest); });
    return ranges;
}

nk::FitLayout layoutOf(const Structure& structure, nk::Interval domain, int usualDegree, std::vector<double> breaks) {
    nk::FitLayout layout{.domain = domain};
    layout.degree = structure.fixedDegree > 0 ? structure.fixedDegree : std::max(usualDegree, structure.minDegree);
    layout.spans = std::max(structure.fixedSpans, 1);
    layout.maxSpans = structure.fixedSpans > 0  ? structure.fixedSpans
                      : structure.maxSpans > 0  ? structure.maxSpans
                      : structure.spanLimit > 0 ? structure.spanLimit
                                                : get_max_surf_spans();
    if (structure.fixedSpans > 0) breaks = innerBreaks(domain, std::move(breaks));
    // As many breaks as spans cannot be kept, since n breaks make n + 1 stretches and each takes a
    // span.
    if (std::ssize(breaks) >= layout.maxSpans) return layout;
    if (structure.fixedSpans > 0 && !breaks.empty()) {
        // The fitter gives every stretch between breaks its share of the spans, rounded up; the knots make the count
        // exact instead.
        layout.knots = knotsSharing(domain, breaks, structure.fixedSpans);
        // With the knots already making up the count, a share of one span adds no further cuts.
        layout.spans = 1;
    }
    layout.breaks = std::move(breaks);
    return layout;
}

}  // namespace skZRT
