#include "mesh/target_fit.h"

#include <nk/reshape.h>
#include <parlo/tolerances.h>

#include "tools/Fairing.h"
#include "tools/sampling.h"

namespace skZRT {
namespace {

constexpr int kMostSpans = 32;
/// Enough to decide the control points that no target bears on, such as those beyond the rim of a mesh, at any span
/// count up to the most.
constexpr double kLeastBending = 1e-6;

struct Attempt {
    nk::Surface surface;
    double largestError = 0;
    std::size_t targets = 0, borneControlPoints = 0;
};

std::size_t controlPointsBorneBy(std::span<const Target> targets, const nk::Surface& surface) {
    std::vector<bool> borne(static_cast<std::size_t>(surface.u.count()) * surface.v.count());
    for (const Target& target : targets) {
        const int spanU = surface.u.findSpan(target.uv.x), spanV = surface.v.findSpan(target.uv.y);
        for (int j = spanV - surface.v.degree; j <= spanV; ++j)
            for (int i = spanU - surface.u.degree; i <= spanU; ++i)
                borne[static_cast<std::size_t>(j) * surface.u.count() + i] = true;
    }
    return static_cast<std::size_t>(std::count(borne.begin(), borne.end(), true));
}

std::optional<nk::Surface> fittedTo(const nk::Surface& start, std::span<const Target> targets, const TargetFit& fit) {
    const double share = 1.0 / static_cast<double>(targets.size());
    Fairing fairing(start, false);
    fairing.resistBending(kLeastBending, kLeastBending, Fairing::Unit::span, fit.ofDisplacement);
    if (fit.smoothing > 0)
        fairing.resistBending(fit.smoothing, fit.smoothing, Fairing::Unit::waveOfDomain, fit.ofDisplacement);
    for (const Target& target : targets) fairing.attract(target.uv, target.point, share);
    return fairing.solve();
}

double largestErrorAt(std::span<const Target> targets, const nk::Surface& surface) {
    double largest = 0;
    for (const Target& target : targets)
        largest = std::max(largest, std::abs(dot(target.point - surface.point(target.uv), surface.normal(target.uv))));
    return largest;
}

/// `start` fitted to the targets found for `near`, and then again to those found for each fit in turn.
std::optional<Attempt> attempt(const nk::Surface& start, const nk::Surface& near, const TargetFit& fit) {
    std::vector<Target> targets = fit.targetsFor(near);
    std::optional<nk::Surface> surface;
    for (int round = 0; round <= fit.refits; ++round) {
        if (round > 0) targets = fit.targetsFor(*surface);
        if (targets.size() < 3 || !(surface = fittedTo(start, targets, fit))) return {};
    }
    const double error = fit.errorOf ? fit.errorOf(*surface) : largestErrorAt(targets, *surface);
    return Attempt{std::move(*surface), error, targets.size(), controlPointsBorneBy(targets, start)};
}

double longestSpanOf(const nk::Basis& basis) {
    double longest = 0;
    for (const int span : basis.nonEmptySpans()) longest = std::max(longest, basis.range(span).length());
    return longest;
}

}  // namespace

std::optional<nk::Surface> fitToTargets(nk::Surface start, const TargetFit& fit) {
    const bool refining = !(fit.smoothing > 0);
    const auto finer = [](const nk::Basis& basis) { return 2 * basis.spans() <= kMostSpans; };
    if (const std::vector<Target> targets = fit.spansWithinTargets ? fit.targetsFor(start) : std::vector<Target>{};
        refining && targets.size() >= 3) {
        nk::Rect held{{nk::kInfinity, -nk::kInfinity}, {nk::kInfinity, -nk::kInfinity}};
        for (const Target& target : targets) {
            held.u = {std::min(held.u.lo, target.uv.x), std::max(held.u.hi, target.uv.x)};
            held.v = {std::min(held.v.lo, target.uv.y), std::max(held.v.hi, target.uv.y)};
        }
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            while (finer(start.basis(direction)) && longestSpanOf(start.basis(direction)) > held[direction].length())
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
    }
    std::optional<Attempt> best = attempt(start, start, fit);
    if (!best) return {};
    while (refining && best->largestError > get_crv_fit_tolerance() / 2) {
        if (!finer(start.u) && !finer(start.v)) break;
        nk::Surface near = fit.refits > 0 ? best->surface : start;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) {
            if (!finer(start.basis(direction))) continue;
            const std::vector<double> middles = spanMiddles(start.basis(direction));
            start = nk::refined(start, direction, middles);
            near = nk::refined(near, direction, middles);
        }
        std::optional<Attempt> next = attempt(start, near, fit);
        if (!next || next->targets < 2 * next->borneControlPoints) break;
        if (!(next->largestError < best->largestError)) break;
        best = std::move(next);
    }
    return std::move(best->surface);
}

}  // namespace skZRT
