#include "mesh/target_fit.h"

#include <nk/reshape.h>
#include <parlo/tolerances.h>

#include "tools/Fairing.h"
#include "tools/sampling.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

namespace skZRT {
namespace {

constexpr int kMostSpans = 32;
/// Enough to decide the control points that no target bears on, such as those beyond the rim of a mesh, at any span
/// count up to the most; it does not pull on what the targets decide.
constexpr double kLeastBending = 1e-6;
/// How much more firmly the least bending holds the control points that the targets do not decide, per span of the
/// finest net: enough that the few targets at one end of their reach cannot swing them over a rough mesh, little
/// enough that the targets they do draw, over the last span before the rim, are still met. Measured on the finest
/// net's spans, it resists the bending of the shape itself over a coarse net's longer spans far less, and so also that
/// net's swing, unless the mesh is rough.
constexpr double kFirmBending = 1e-5;
/// The least share of its largest weight with which some target must draw a control point to decide it.
constexpr double kDecides = 0.25;

struct Attempt {
    nk::Surface surface;
    double largestError = 0;
    std::size_t targets = 0, borneControlPoints = 0;
    /// Turned over somewhere, so that however near the targets it lies it is not the shape they stand for.
    bool folded = false;
};

std::size_t controlPointsBorneBy(std::span<const Target> targets, const nk::Surface& surface) {
    // The spans that hold a target first, so that a control point is marked once for each such span.
    const int countU = surface.u.count(), countV = surface.v.count();
    std::vector<bool> held(static_cast<std::size_t>(countU) * countV), borne(held.size());
    for (const Target& target : targets)
        held[static_cast<std::size_t>(surface.v.findSpan(target.uv.y)) * countU + surface.u.findSpan(target.uv.x)] =
            true;
    for (int spanV = 0; spanV < countV; ++spanV)
        for (int spanU = 0; spanU < countU; ++spanU)
            if (held[static_cast<std::size_t>(spanV) * countU + spanU])
                for (int j = spanV - surface.v.degree; j <= spanV; ++j)
                    for (int i = spanU - surface.u.degree; i <= spanU; ++i)
                        borne[static_cast<std::size_t>(j) * countU + i] = true;
    return static_cast<std::size_t>(std::count(borne.begin(), borne.end(), true));
}

/// For each control point of one direction, the largest value of its basis function, to within a few percent.
std::vector<double> peaksOf(const nk::Basis& basis) {
    constexpr int kSamples = 16;
    std::vector<double> peaks(basis.count());
    nk::BasisValues values;
    for (const int span : basis.nonEmptySpans()) {
        const nk::Interval range = basis.range(span);
        for (int k = 0; k <= kSamples; ++k) {
            basis.evaluate(span, range.at(static_cast<double>(k) / kSamples), 0, values);
            for (int a = 0; a <= basis.degree; ++a)
                peaks[span - basis.degree + a] = std::max(peaks[span - basis.degree + a], values[0][a]);
        }
    }
    return peaks;
}

/// For each control point, 1 where the targets leave it undecided, nought where they decide it: where some target
/// draws it with at least `kDecides` of the weight it has where the control point draws the surface most. A target's
/// misfit moves a control point it draws only by the tail of its basis function many times as far, and so a few targets
/// at one end of its reach, as at the rim of a mesh, would swing it.
std::vector<double> undecidedBy(std::span<const Target> targets, const nk::Surface& surface) {
    const int countU = surface.u.count(), countV = surface.v.count();
    const std::vector<double> peaksU = peaksOf(surface.u), peaksV = peaksOf(surface.v);
    std::vector<double> pull(static_cast<std::size_t>(countU) * countV);
    nk::BasisValues alongU, alongV;
    for (const Target& target : targets) {
        const int spanU = surface.u.findSpan(target.uv.x), spanV = surface.v.findSpan(target.uv.y);
        surface.u.evaluate(spanU, target.uv.x, 0, alongU);
        surface.v.evaluate(spanV, target.uv.y, 0, alongV);
        for (int b = 0; b <= surface.v.degree; ++b) {
            for (int a = 0; a <= surface.u.degree; ++a) {
                const int i = spanU - surface.u.degree + a, j = spanV - surface.v.degree + b;
                double& most = pull[static_cast<std::size_t>(j) * countU + i];
                most = std::max(most, alongU[0][a] * alongV[0][b] / (peaksU[i] * peaksV[j]));
            }
        }
    }
    std::vector<double> undecided(pull.size());
    for (std::size_t point = 0; point < pull.size(); ++point) undecided[point] = pull[point] < kDecides ? 1 : 0;
    return undecided;
}

/// How near the mesh refining aims to come. Within the mesh's rounding, a finer net comes nearer only by following how
/// its vertices were rounded: 1e4 away, where a float step is about 1e-3, that rounding is more than half the
/// tolerance, and no net would meet it.
double goalOf(const TargetFit& fit) { return std::max(get_crv_fit_tolerance() / 2, fit.rounding); }

std::optional<nk::Surface> fittedTo(const nk::Surface& start, std::span<const Target> targets, const TargetFit& fit) {
    const double share = 1.0 / static_cast<double>(targets.size());
    Fairing fairing(start, false);
    // Without a firm hold the pull is taken back everywhere: a control point that targets bear on only weakly, as at
    // a corner that an uneven outline leaves out, still goes where they put it, and what they leave free stays where
    // the least bending puts it.
    std::vector<double> undecided(static_cast<std::size_t>(start.u.count()) * start.v.count());
    if (fit.holdUndecided) undecided = undecidedBy(targets, start);
    // Targets that scatter about a smooth surface by as much as the fit aims to come near cannot be trusted at the end
    // of their reach: over a mesh that rough the hold is as firm on every net as on the finest.
    const double goal = goalOf(fit), noise = std::min(1.0, fit.roughness * fit.roughness / (goal * goal));
    fairing.decideFreedomsByBending(kLeastBending, undecided, fit.holdUndecided ? kFirmBending : 0, kMostSpans, noise,
                                    fit.ofDisplacement);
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
bool folds(const nk::Surface& surface, const nk::Surface& start, const TargetFit& fit) {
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
        (dot(normal, *mesh) < 0 ? turned : facing) = true;
        if (facing && turned) return true;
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

/// `start` fitted to the targets found for `near`, or to `found` where they are already at hand, and then again to
/// those found for each fit in turn. Its error is exact only below `bound`, the least that would not be kept, and not
/// measured when it folds, since a fit that folds is never kept.
std::optional<Attempt> attempt(const nk::Surface& start, const nk::Surface& near, const TargetFit& fit, double bound,
                               std::vector<Target> found = {}) {
    std::vector<Target> targets = found.empty() ? fit.targetsFor(near) : std::move(found);
    std::optional<nk::Surface> surface;
    for (int round = 0; round <= fit.refits; ++round) {
        if (round > 0) targets = fit.targetsFor(*surface);
        if (targets.size() < 3 || !(surface = fittedTo(start, targets, fit))) return {};
    }
    const bool folded = folds(*surface, start, fit);
    const double error = folded        ? nk::kInfinity
                         : fit.errorOf ? fit.errorOf(*surface, bound)
                                       : largestErrorAt(targets, *surface);
    return Attempt{std::move(*surface), error, targets.size(), controlPointsBorneBy(targets, start), folded};
}

double longestSpanOf(const nk::Basis& basis) {
    double longest = 0;
    for (const int span : basis.nonEmptySpans()) longest = std::max(longest, basis.range(span).length());
    return longest;
}

}  // namespace

std::optional<nk::Surface> fitToTargets(nk::Surface start, TargetFit fit) {
    const bool refining = !(fit.smoothing > 0);
    const auto finer = [](const nk::Basis& basis) { return 2 * basis.spans() <= kMostSpans; };
    // The first fit keeps the start's spans: its targets, found from afar, slide along the mesh by different amounts
    // where it is rough, and many spans would follow them into a fold. Those of the next fits are found from it, near
    // the mesh.
    const std::vector<Target> startTargets = fit.targetsFor(start);
    fit.roughness = fit.roughnessAt ? fit.roughnessAt(startTargets) : 0;
    const double startError = largestErrorAt(startTargets, start);
    std::optional<Attempt> first = attempt(start, start, fit, nk::kInfinity, startTargets);
    if (!first) return {};
    std::optional<Attempt> best;
    if (!first->folded) best = std::move(first);
    // The surface that a finer start finds its first targets for: the best fit so far with the same knots, or itself.
    const auto nearFor = [&](const nk::Surface& finerStart) {
        if (!(fit.refits > 0 && best)) return finerStart;
        nk::Surface near = best->surface;
        // The knots of the domain only: a periodic basis's outer knots follow from its inner ones, and differ from
        // the coarser net's, but lie outside the domain, where no knot can be added.
        const auto domainKnots = [](const nk::Basis& basis) {
            return std::span(basis.knots).subspan(basis.degree, basis.spans() + 1);
        };
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) {
            const std::span<const double> have = domainKnots(near.basis(direction));
            const std::span<const double> want = domainKnots(finerStart.basis(direction));
            std::vector<double> added;
            std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(added));
            if (!added.empty()) near = nk::refined(near, direction, added);
        }
        return near;
    };
    if (fit.spansWithinTargets && refining && startTargets.size() >= 3) {
        nk::Rect held{{nk::kInfinity, -nk::kInfinity}, {nk::kInfinity, -nk::kInfinity}};
        for (const Target& target : startTargets) {
            held.u = {std::min(held.u.lo, target.uv.x), std::max(held.u.hi, target.uv.x)};
            held.v = {std::min(held.v.lo, target.uv.y), std::max(held.v.hi, target.uv.y)};
        }
        const int coarseU = start.u.spans(), coarseV = start.v.spans();
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            while (finer(start.basis(direction)) && longestSpanOf(start.basis(direction)) > held[direction].length())
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        if (start.u.spans() != coarseU || start.v.spans() != coarseV) {
            std::optional<Attempt> within =
                attempt(start, nearFor(start), fit, best ? best->largestError : nk::kInfinity);
            if (within && !within->folded && (!best || within->largestError < best->largestError))
                best = std::move(within);
        }
    }
    // A halving that resolves more of a shape brings a fit of degree p about 2^(p+1) times nearer, at least twice
    // for any degree; one that merely follows a mesh's facets or its noise gains far less. Refining ends at a halving
    // that gains nothing once the best comes within a few thousandths of how far the targets lay from the start, so
    // that a shape that the spans hold to within the facets keeps to them. Before that the spans have yet to take the
    // shape, as over a wave shorter than they are, which comes no nearer on several halvings before one follows it:
    // the halvings go on, up to the most spans, for a net that comes at least twice as near as the best. While every
    // fit so far has folded, as from a start far off, there is no best to look past: one halving that folds too is
    // passed over, as the next may follow the mesh, and a second in a row ends it.
    constexpr double kResolves = 0.5, kUnresolved = 3e-3;
    const auto unresolved = [&] { return !best || best->largestError > kUnresolved * startError; };
    bool lookingOn = false;
    const double goal = goalOf(fit);
    while (refining && (!best || best->largestError > goal)) {
        if (!finer(start.u) && !finer(start.v)) break;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            if (finer(start.basis(direction)))
                start = nk::refined(start, direction, spanMiddles(start.basis(direction)));
        const nk::Surface near = nearFor(start);
        std::vector<Target> found = fit.targetsFor(near);
        // More spans than the targets hold end it; found once, for no refits, the targets tell so before the fit.
        if (fit.refits == 0 && found.size() < 2 * controlPointsBorneBy(found, start)) break;
        std::optional<Attempt> next =
            attempt(start, near, fit, best ? best->largestError * (lookingOn ? kResolves : 1) : nk::kInfinity,
                    std::move(found));
        // A fold is a halving that gains nothing: a finer net may follow the mesh where a coarser one turned over, as
        // from a rough start or over a wave it has yet to resolve.
        if (!next || next->targets < 2 * next->borneControlPoints) break;
        if (!next->folded && (!best || next->largestError < best->largestError * (lookingOn ? kResolves : 1))) {
            best = std::move(next);
            lookingOn = false;
            continue;
        }
        if (!unresolved() || (!best && lookingOn)) break;
        lookingOn = true;
    }
    if (!best) return {};
    return std::move(best->surface);
}

}  // namespace skZRT
