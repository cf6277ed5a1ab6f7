#include "mesh/target_fit.h"

#include <nk/reshape.h>
#include <parlo/tolerances.h>

#include "tools/Fairing.h"
#include "tools/sampling.h"

#include <algorithm>
#include <iterator>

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
    /// Turned over somewhere, so that however near the targets it lies it is not the shape they stand for.
    bool folded = false;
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

/// Whether the surface turns over anywhere: a sample normal more than a right angle from a neighbour's; or, over the
/// mesh, on the other side of the mesh's normal from other samples, whichever way the mesh is wound; or, where the
/// mesh gives no normal, more than a right angle from the start's at the same parameters. The samples are at least as
/// fine as those of a span's targets and of the error.
bool folds(const nk::Surface& surface, const nk::Surface& start, const TargetFit& fit) {
    const auto countOf = [](const nk::Basis& basis) {
        return std::max(64, static_cast<int>(basis.nonEmptySpans().size()) * (basis.degree + 1));
    };
    const int countU = countOf(surface.u), countV = countOf(surface.v);
    std::vector<nk::Vec3> below(static_cast<std::size_t>(countU) + 1), row(below.size());
    bool facing = false, turned = false;
    for (int b = 0; b <= countV; ++b) {
        for (int a = 0; a <= countU; ++a) {
            const nk::Vec2 uv = surface.domain().at(static_cast<double>(a) / countU, static_cast<double>(b) / countV);
            row[a] = surface.normal(uv);
            if ((a > 0 && dot(row[a], row[a - 1]) < 0) || (b > 0 && dot(row[a], below[a]) < 0)) return true;
            const std::optional<nk::Vec3> mesh = fit.meshNormalAt ? fit.meshNormalAt(surface.point(uv)) : std::nullopt;
            if (mesh)
                (dot(row[a], *mesh) < 0 ? turned : facing) = true;
            else if (dot(row[a], start.normal(uv)) < 0)
                return true;
            if (facing && turned) return true;
        }
        std::swap(below, row);
    }
    return false;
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
    const bool folded = folds(*surface, start, fit);
    return Attempt{std::move(*surface), error, targets.size(), controlPointsBorneBy(targets, start), folded};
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
    // The first fit keeps the start's spans: its targets, found from afar, slide along the mesh by different amounts
    // where it is rough, and many spans would follow them into a fold. Those of the next fits are found from it, near
    // the mesh.
    std::optional<Attempt> first = attempt(start, start, fit);
    if (!first) return {};
    std::optional<Attempt> best;
    if (!first->folded) best = std::move(first);
    // The surface that a finer start finds its first targets for: the best fit so far with the same knots, or itself.
    const auto nearFor = [&](const nk::Surface& finerStart) {
        if (!(fit.refits > 0 && best)) return finerStart;
        nk::Surface near = best->surface;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) {
            const std::vector<double>& have = near.basis(direction).knots;
            const std::vector<double>& want = finerStart.basis(direction).knots;
            std::vector<double> added;
            std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(added));
            if (!added.empty()) near = nk::refined(near, direction, added);
        }
        return near;
    };
    if (const std::vector<Target> targets = fit.spansWithinTargets ? fit.targetsFor(start) : std::vector<Target>{};
        refining && targets.size() >= 3) {
        nk::Rect held{{nk::kInfinity, -nk::kInfinity}, {nk::kInfinity, -nk::kInfinity}};
        for (const Target& target : targets) {
            held.u = {std::min(held.u.lo, target.uv.x), std::max(held.u.hi, target.uv.x)};
            held.v = {std::min(held.v.lo, target.uv.y), std::max(held.v.hi, target.uv.y)};
        }
        const int coarseU = start.u.spans(), coarseV = start.v.spans();
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            while (finer(start.basis(direction)) && longestSpanOf(start.basis(direction)) > held[direction].length())
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        if (start.u.spans() != coarseU || start.v.spans() != coarseV) {
            std::optional<Attempt> within = attempt(start, nearFor(start), fit);
            if (within && !within->folded && (!best || within->largestError < best->largestError))
                best = std::move(within);
        }
    }
    while (refining && (!best || best->largestError > get_crv_fit_tolerance() / 2)) {
        if (!finer(start.u) && !finer(start.v)) break;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            if (finer(start.basis(direction)))
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        std::optional<Attempt> next = attempt(start, nearFor(start), fit);
        // More spans than the targets hold, a fold, or no gain on the mesh, which is then roughness being chased.
        if (!next || next->targets < 2 * next->borneControlPoints || next->folded) break;
        if (best && !(next->largestError < best->largestError)) break;
        best = std::move(next);
    }
    if (!best) return {};
    return std::move(best->surface);
}

}  // namespace skZRT
