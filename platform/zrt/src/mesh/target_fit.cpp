#include "mesh/target_fit.h"

#include <nk/reshape.h>
#include <parlo/tolerances.h>

#include "tools/Fairing.h"
#include "tools/sampling.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace skZRT {
namespace {

constexpr int kMostSpans = 32;
/// Enough to decide the control points that no target bears on, such as those beyond the rim of a mesh, at any span
/// count up to the most; it does not pull on what the targets decide.
constexpr double kLeastBending = 1e-6;
/// How much more firmly the least bending holds the control points that the targets do not decide: enough that the
/// few targets at one end of their reach cannot swing them, little enough that a span which reaches past the rim of
/// a mesh still follows the targets over it.
constexpr double kFirmBending = 3e-4;

struct Attempt {
    nk::Surface surface;
    double largestError = 0;
    std::size_t targets = 0, borneControlPoints = 0;
    /// Turned over somewhere, so that however near the targets it lies it is not the shape they stand for.
    bool folded = false;
    /// The least cosine between its normal and the mesh's wherever it lies over the mesh, 1 where it lies over none.
    double facing = 1;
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

/// The parameters near those that a control point stands for, `centre`, in one direction: within a sixth of its span,
/// or of the spacing of the targets where they are sparser, on either side. In a periodic direction a parameter is
/// measured the shorter way round.
struct Window {
    Window(const nk::Basis& basis, double centre, double spacing) : basis(basis), centre(centre) {
        const nk::Interval domain = basis.domain();
        periodic = basis.isPeriodic() && !basis.isClamped();
        const double span = basis.range(basis.findSpan(std::clamp(centre, domain.lo, domain.hi))).length();
        halfWidth = std::min(span, std::max(span / 6, spacing));
        below = periodic || centre > domain.lo + 1e-12 * domain.length();
        above = periodic || centre < domain.hi - 1e-12 * domain.length();
        for (const int each : basis.nonEmptySpans()) {
            const nk::Interval range = basis.range(each);
            for (int turn = periodic ? -1 : 0; turn <= (periodic ? 1 : 0); ++turn)
                if (range.lo + turn * domain.length() <= centre + halfWidth &&
                    range.hi + turn * domain.length() >= centre - halfWidth) {
                    spans.push_back(each);
                    break;
                }
        }
    }

    double offset(double t) const {
        return periodic ? std::remainder(t - centre, basis.domain().length()) : t - centre;
    }

    const nk::Basis& basis;
    double centre, halfWidth = 0;
    bool periodic = false, below = true, above = true;
    std::vector<int> spans;
};

/// The control points that the targets decide: those with targets near the parameters that they stand for on both
/// sides in each direction, unless that side is the domain's end. The targets hold the others from one side at most,
/// as beyond the rim of a mesh, and a fit would swing them far.
std::vector<bool> decidedBy(std::span<const Target> targets, const nk::Surface& surface) {
    const int countU = surface.u.count(), countV = surface.v.count();
    std::vector<std::vector<nk::Vec2>> bySpan(static_cast<std::size_t>(countU) * countV);
    nk::Rect box{{nk::kInfinity, -nk::kInfinity}, {nk::kInfinity, -nk::kInfinity}};
    for (const Target& target : targets) {
        bySpan[static_cast<std::size_t>(surface.v.findSpan(target.uv.y)) * countU + surface.u.findSpan(target.uv.x)]
            .push_back(target.uv);
        box.u = {std::min(box.u.lo, target.uv.x), std::max(box.u.hi, target.uv.x)};
        box.v = {std::min(box.v.lo, target.uv.y), std::max(box.v.hi, target.uv.y)};
    }
    // Scattered targets, such as the vertices of a mesh, about as far apart in each direction of their box.
    const double spread = 1.5 / std::sqrt(static_cast<double>(std::max<std::size_t>(targets.size(), 1)));
    std::vector<Window> windowsU, windowsV;
    for (int i = 0; i < countU; ++i) windowsU.emplace_back(surface.u, surface.u.greville(i), spread * box.u.length());
    for (int j = 0; j < countV; ++j) windowsV.emplace_back(surface.v, surface.v.greville(j), spread * box.v.length());
    std::vector<bool> decided(static_cast<std::size_t>(countU) * countV);
    for (int j = 0; j < countV; ++j) {
        for (int i = 0; i < countU; ++i) {
            const Window &u = windowsU[i], &v = windowsV[j];
            bool sides[4] = {!u.below, !u.above, !v.below, !v.above};
            for (const int spanV : v.spans) {
                for (const int spanU : u.spans) {
                    for (const nk::Vec2 uv : bySpan[static_cast<std::size_t>(spanV) * countU + spanU]) {
                        const double du = u.offset(uv.x), dv = v.offset(uv.y);
                        if (std::abs(du) > u.halfWidth || std::abs(dv) > v.halfWidth) continue;
                        sides[0] = sides[0] || du <= 0;
                        sides[1] = sides[1] || du >= 0;
                        sides[2] = sides[2] || dv <= 0;
                        sides[3] = sides[3] || dv >= 0;
                    }
                }
            }
            decided[static_cast<std::size_t>(j) * countU + i] = sides[0] && sides[1] && sides[2] && sides[3];
        }
    }
    return decided;
}

std::optional<nk::Surface> fittedTo(const nk::Surface& start, std::span<const Target> targets, const TargetFit& fit) {
    const double share = 1.0 / static_cast<double>(targets.size());
    Fairing fairing(start, false);
    // Without a firm hold the pull is taken back everywhere: a control point that targets bear on only weakly, as at
    // a corner that an uneven outline leaves out, still goes where they put it, and what they leave free stays where
    // the least bending puts it.
    std::vector<bool> free(static_cast<std::size_t>(start.u.count()) * start.v.count());
    if (fit.holdUndecided) free = decidedBy(targets, start), free.flip();
    fairing.decideFreedomsByBending(kLeastBending, free, fit.holdUndecided ? kFirmBending : 0, fit.ofDisplacement);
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

/// Whether the surface turns over anywhere: a sample normal more than a right angle from a neighbour's; over the mesh,
/// on the other side of the mesh's normal from other samples, whichever way the mesh is wound; and beyond it, turned
/// from the normal where the surface leaves the mesh, at the nearest sample over it, by a right angle more than the
/// start turns between the same parameters. It is the result that is judged, however rough the start: the start gives
/// only how far its shape turns beyond the mesh, and, where the mesh gives no normal anywhere, the side. The samples
/// are at least as fine as those of a span's targets and of the error.
/// `facingMesh` is the least cosine between the surface's normal and the mesh's over the samples judged over the mesh.
bool folds(const nk::Surface& surface, const nk::Surface& start, const TargetFit& fit, double& facingMesh) {
    facingMesh = 1;
    const auto countOf = [](const nk::Basis& basis) {
        return std::max(64, static_cast<int>(basis.nonEmptySpans().size()) * (basis.degree + 1));
    };
    const int countU = countOf(surface.u), countV = countOf(surface.v), width = countU + 1;
    const auto uvAt = [&](std::size_t sample) {
        return surface.domain().at(static_cast<double>(sample % width) / countU,
                                   static_cast<double>(sample / width) / countV);
    };
    std::vector<nk::Vec3> normals(static_cast<std::size_t>(width) * (countV + 1));
    // For each sample, the sample over the mesh whose normal it is judged against, or -1 while there is none.
    std::vector<std::ptrdiff_t> reference(normals.size(), -1);
    std::vector<std::size_t> reached;
    bool facing = false, turned = false;
    for (std::size_t sample = 0; sample < normals.size(); ++sample) {
        const nk::Vec2 uv = uvAt(sample);
        const nk::Vec3& normal = normals[sample] = surface.normal(uv);
        if ((sample % width > 0 && dot(normal, normals[sample - 1]) < 0) ||
            (sample >= static_cast<std::size_t>(width) && dot(normal, normals[sample - width]) < 0))
            return true;
        const std::optional<nk::Vec3> mesh = fit.meshNormalAt ? fit.meshNormalAt(surface.point(uv)) : std::nullopt;
        if (!mesh) continue;
        const double along = dot(normal, *mesh) / norm(*mesh);
        (along < 0 ? turned : facing) = true;
        if (facing && turned) return true;
        facingMesh = std::min(facingMesh, std::abs(along));
        reference[sample] = static_cast<std::ptrdiff_t>(sample);
        reached.push_back(sample);
    }
    if (reached.empty()) {
        for (std::size_t sample = 0; sample < normals.size(); ++sample)
            if (dot(normals[sample], start.normal(uvAt(sample))) < 0) return true;
        return false;
    }
    std::vector<std::optional<nk::Vec3>> startNormals(normals.size());
    const auto startNormalAt = [&](std::size_t sample) -> const nk::Vec3& {
        if (!startNormals[sample]) startNormals[sample] = start.normal(uvAt(sample));
        return *startNormals[sample];
    };
    // Outwards from the mesh, one step at a time, so that each sample beyond it meets the nearest over it.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        const std::size_t sample = reached[next];
        const std::size_t a = sample % width, b = sample / width;
        for (const auto& [da, db] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            if ((da < 0 && a == 0) || (da > 0 && a == static_cast<std::size_t>(countU)) || (db < 0 && b == 0) ||
                (db > 0 && b == static_cast<std::size_t>(countV)))
                continue;
            const std::size_t neighbour = sample + da + static_cast<std::ptrdiff_t>(db) * width;
            if (reference[neighbour] >= 0) continue;
            reference[neighbour] = reference[sample];
            // As far as the start turns between the two, and a right angle more: a closed start about part of a tube
            // turns right round beyond it.
            const nk::Vec3 &startHere = startNormalAt(neighbour), &startThere = startNormalAt(reference[sample]);
            const double turnOfStart =
                startHere == nk::Vec3{} || startThere == nk::Vec3{} ? 0 : nk::angleBetween(startHere, startThere);
            if (nk::angleBetween(normals[neighbour], normals[reference[sample]]) > turnOfStart + nk::kPi / 2)
                return true;
            reached.push_back(neighbour);
        }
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
    double facing = 1;
    const bool folded = folds(*surface, start, fit, facing);
    return Attempt{std::move(*surface), error, targets.size(), controlPointsBorneBy(targets, start), folded, facing};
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
    // A step that misses the best by no more than this is within the scatter of the largest error, which is taken at
    // other samples on each net. A step that loses more than a clear gain ends the refining; one that loses less is
    // looked past, and the next must gain at least that much on the best to go on.
    constexpr double kScatter = 0.02, kClearGain = 0.1;
    bool missed = false;
    while (refining && (!best || best->largestError > get_crv_fit_tolerance() / 2)) {
        if (!finer(start.u) && !finer(start.v)) break;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            if (finer(start.basis(direction)))
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        std::optional<Attempt> next = attempt(start, nearFor(start), fit);
        // More spans than the targets hold, or a fold once a fit without one is held: until then a finer net may
        // follow the mesh where a coarser one turned over, as from a rough start.
        if (!next || next->targets < 2 * next->borneControlPoints || (next->folded && best)) break;
        if (next->folded) continue;
        if (!best || next->largestError < best->largestError * (1 - (missed ? kClearGain : 0))) {
            best = std::move(next);
            missed = false;
            continue;
        }
        // A clear loss, or two steps without a clear gain on the mesh: refining only follows its roughness.
        if (missed || next->largestError > best->largestError * (1 + kClearGain)) break;
        // As near the mesh, and facing it clearly better: the coarser net swings where its error does not see.
        if (next->largestError <= best->largestError * (1 + kScatter) && 1 - next->facing < (1 - best->facing) / 2)
            best = std::move(next);
        missed = true;
    }
    if (!best) return {};
    return std::move(best->surface);
}

}  // namespace skZRT
