#include "mesh/target_fit.h"

#include <nk/reshape.h>
#include <parlo/tolerances.h>

#include "tools/Fairing.h"
#include "tools/sampling.h"

namespace skZRT {
namespace {

constexpr int kMostSpans = 32;
/// Enough to decide the control points that no target bears on.
constexpr double kLeastBending = 1e-8;
/// A smoothing factor of 1 gives this weight.
constexpr double kSmoothingScale = 0.01;

struct Attempt {
    nk::Surface surface;
    double largestError = 0, meanSquareError = 0;
    std::size_t targets = 0;
};

std::optional<Attempt> attempt(const nk::Surface& start, const TargetFit& fit) {
    const std::vector<Target> targets = fit.targetsFor(start);
    if (targets.size() < 3) return {};
    const double share = 1.0 / static_cast<double>(targets.size());
    const double bending = std::max(kSmoothingScale * fit.smoothing, kLeastBending);
    Fairing fairing(start, false);
    fairing.resistBending(bending, bending, fit.ofDisplacement);
    for (const Target& target : targets) fairing.attract(target.uv, target.point, share);
    std::optional<nk::Surface> surface = fairing.solve();
    if (!surface) return {};

    Attempt result{std::move(*surface), 0, 0, targets.size()};
    for (const Target& target : targets) {
        const double error =
            std::abs(dot(target.point - result.surface.point(target.uv), result.surface.normal(target.uv)));
        result.largestError = std::max(result.largestError, error);
        result.meanSquareError += share * error * error;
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
        if (!finer || finer->targets < 2u * start.u.count() * start.v.count()) break;
        if (4 * finer->meanSquareError > best->meanSquareError) break;
        best = std::move(finer);
    }
    return std::move(best->surface);
}

}  // namespace skZRT
