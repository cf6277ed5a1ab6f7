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

std::optional<Attempt> attempt(const nk::Surface& start, const TargetFit& fit) {
    const std::vector<Target> targets = fit.targetsFor(start);
    if (targets.size() < 3) return {};
    const double share = 1.0 / static_cast<double>(targets.size());
    Fairing fairing(start, false);
    fairing.resistBending(kLeastBending, kLeastBending, Fairing::Unit::span, fit.ofDisplacement);
    if (fit.smoothing > 0)
        fairing.resistBending(fit.smoothing, fit.smoothing, Fairing::Unit::waveOfDomain, fit.ofDisplacement);
    for (const Target& target : targets) fairing.attract(target.uv, target.point, share);
    std::optional<nk::Surface> surface = fairing.solve();
    if (!surface) return {};

    Attempt result{std::move(*surface), 0, targets.size(), controlPointsBorneBy(targets, start)};
    for (const Target& target : targets) {
        const double error =
            std::abs(dot(target.point - result.surface.point(target.uv), result.surface.normal(target.uv)));
        result.largestError = std::max(result.largestError, error);
    }
    return result;
}

}  // namespace

std::optional<nk::Surface> fitToTargets(nk::Surface start, const TargetFit& fit) {
    std::optional<Attempt> best = attempt(start, fit);
    if (!best) return {};
    while (!(fit.smoothing > 0) && best->largestError > get_crv_fit_tolerance() / 2) {
        if (2 * std::max(start.u.spans(), start.v.spans()) > kMostSpans) break;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        std::optional<Attempt> finer = attempt(start, fit);
        if (!finer || finer->targets < 2 * finer->borneControlPoints) break;
        if (!(finer->largestError < best->largestError)) break;
        best = std::move(finer);
    }
    return std::move(best->surface);
}

}  // namespace skZRT
