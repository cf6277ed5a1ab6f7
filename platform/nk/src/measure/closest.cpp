#include <nk/flatten.h>

#include <array>

#include "measure/descend.h"
#include "status.h"

namespace nk {
namespace {

/// Enough samples over a span to put one into the basin of each minimum.
constexpr int stepsFor(int degree) { return degree == 1 ? 2 : std::min(degree + 2, 9); }
constexpr int kMostSamples = stepsFor(NK_MAX_DEGREE) + 1;

constexpr int kCurveHalvings = 6, kSurfaceHalvings = 2;

std::array<Interval, 2> halvesOf(Interval range) { return {{{range.lo, range.mid()}, {range.mid(), range.hi}}}; }

/// A foot that misses a boundary only by rounding is put on it.
double snappedToEnds(double t, Interval domain, Interval span) {
    const double noise = 1e-13 * span.length() + 4e-16 * std::abs(t);
    return t - domain.lo <= noise ? domain.lo : domain.hi - t <= noise ? domain.hi : t;
}

/// Seeds lie just inside their span, because a derivative that vanishes at its end would hold the descent there.
double seedAt(Interval range, int sample, int steps) {
    return range.at(std::clamp(static_cast<double>(sample) / steps, 1e-3, 1 - 1e-3));
}

/// What samples along a line tell of the shape between them.
struct Sampling {
    double longestChord = 0;
    bool bendsSharply = false;  ///< So much that a minimum may hide between two samples.

    void add(const Vec3& before, const Vec3& middle, const Vec3& after) {
        constexpr double kLeastCosine = 0.85;
        const double first = distance(before, middle), second = distance(middle, after);
        longestChord = std::max({longestChord, first, second});
        bendsSharply = bendsSharply || dot(middle - before, after - middle) < kLeastCosine * first * second;
    }

    bool mayHideBetter(double nearestSample, double best) const {
        return bendsSharply && nearestSample - longestChord < best;
    }
};

/// Improves `best` by descending from the samples of `range` that are nearer than their neighbours.
void searchSpan(const Spline& spline, int span, Interval range, const Vec3& target, int halvings, CurveFoot& best) {
    const int steps = 2 * stepsFor(spline.degree());
    Vec3 offsets[2 * kMostSamples];
    Sampling sampling;
    for (int i = 0; i <= steps; ++i) {
        offsets[i] = spline.evaluateSpan(span, seedAt(range, i, steps), 0).point - target;
        if (i >= 2) sampling.add(offsets[i - 2], offsets[i - 1], offsets[i]);
    }
    const auto gap = [&](int i) { return squaredNorm(offsets[std::clamp(i, 0, steps)]); };
    double nearest = kInfinity;
    for (int i = 0; i <= steps; ++i) {
        if (std::min(gap(i - 1), gap(i + 1)) < gap(i)) continue;
        nearest = std::min(nearest, gap(i));
        const Interval whole = spline.basis.range(span);
        CurveFoot foot = descendCurve([&](double t) { return spline.evaluateSpan(span, t, 2); }, target,
                                      seedAt(range, i, steps), whole);
        foot.t = snappedToEnds(foot.t, spline.domain(), whole);
        if (foot.distance < best.distance) best = foot;
    }
    if (halvings == 0 || !sampling.mayHideBetter(std::sqrt(nearest), best.distance)) return;
    for (const Interval half : halvesOf(range)) searchSpan(spline, span, half, target, halvings - 1, best);
}

void searchSpan(const Surface& surface, int spanU, int spanV, const Rect& range, const Vec3& target, int halvings,
                SurfaceFoot& best) {
    const int stepsU = stepsFor(surface.u.degree), stepsV = stepsFor(surface.v.degree);
    const auto seed = [&](int i, int j) { return Vec2{seedAt(range.u, i, stepsU), seedAt(range.v, j, stepsV)}; };
    Vec3 offsets[kMostSamples][kMostSamples];
    Sampling sampling;
    for (int i = 0; i <= stepsU; ++i) {
        for (int j = 0; j <= stepsV; ++j) {
            offsets[i][j] = surface.evaluateSpan(spanU, spanV, seed(i, j), 0).point - target;
            if (i >= 2) sampling.add(offsets[i - 2][j], offsets[i - 1][j], offsets[i][j]);
            if (j >= 2) sampling.add(offsets[i][j - 2], offsets[i][j - 1], offsets[i][j]);
        }
    }
    const auto gap = [&](int i, int j) {
        return squaredNorm(offsets[std::clamp(i, 0, stepsU)][std::clamp(j, 0, stepsV)]);
    };
    const Rect whole{surface.u.range(spanU), surface.v.range(spanV)};
    double nearest = kInfinity;
    for (int i = 0; i <= stepsU; ++i) {
        for (int j = 0; j <= stepsV; ++j) {
            if (std::min({gap(i - 1, j), gap(i + 1, j), gap(i, j - 1), gap(i, j + 1)}) < gap(i, j)) continue;
            nearest = std::min(nearest, gap(i, j));
            if (std::sqrt(gap(i, j)) - 2 * sampling.longestChord > best.distance) continue;
            SurfaceFoot foot =
                descend([&](Vec2 uv) { return surface.evaluateSpan(spanU, spanV, uv, 2); }, target, seed(i, j), whole);
            foot.uv = {snappedToEnds(foot.uv.x, surface.u.domain(), whole.u),
                       snappedToEnds(foot.uv.y, surface.v.domain(), whole.v)};
            if (foot.distance < best.distance) best = foot;
        }
    }
    if (halvings == 0 || !sampling.mayHideBetter(std::sqrt(nearest), best.distance)) return;
    for (const Interval u : halvesOf(range.u))
        for (const Interval v : halvesOf(range.v))
            searchSpan(surface, spanU, spanV, {u, v}, target, halvings - 1, best);
}

}  // namespace

CurveFoot closestPoint(const Spline& spline, const Vec3& target) {
    std::vector<std::pair<double, int>> candidates;
    for (const int span : spline.basis.nonEmptySpans()) {
        Box hull;
        for (int i = span - spline.degree(); i <= span; ++i) hull.add(spline.cv(i));
        const double bound = hull.distanceTo(target);
        if (std::isfinite(bound)) candidates.emplace_back(bound, span);
    }
    std::sort(candidates.begin(), candidates.end());
    CurveFoot best;
    for (const auto& [bound, span] : candidates) {
        if (bound >= best.distance) break;
        searchSpan(spline, span, spline.basis.range(span), target, kCurveHalvings, best);
    }
    return best;
}

CurveFoot closestPointNear(const Spline& spline, const Vec3& target, double seed, Interval limits) {
    return descendCurve([&](double t) { return spline.evaluate(t, 2); }, target, seed, limits);
}

SurfaceFoot closestPointNear(const Surface& surface, const Vec3& target, Vec2 seed, const Rect& limits) {
    return descend([&](Vec2 uv) { return surface.evaluate(uv, 2); }, target, seed, limits);
}

SurfaceProjector::SurfaceProjector(Surface surface) : mSurface(std::move(surface)) {
    build(mSurface.u.nonEmptySpans(), mSurface.v.nonEmptySpans());
}

int SurfaceProjector::build(std::span<const int> spansU, std::span<const int> spansV) {
    const int index = static_cast<int>(mNodes.size());
    if (spansU.size() == 1 && spansV.size() == 1) {
        mNodes.push_back({mSurface.spanBox(spansU[0], spansV[0]), 0, spansU[0], spansV[0]});
        return index;
    }
    mNodes.emplace_back();
    const bool splitU = spansU.size() >= spansV.size();
    const std::size_t half = std::max(spansU.size(), spansV.size()) / 2;
    const int first = splitU ? build(spansU.first(half), spansV) : build(spansU, spansV.first(half));
    const int second = splitU ? build(spansU.subspan(half), spansV) : build(spansU, spansV.subspan(half));
    mNodes[index].box = mNodes[first].box;
    mNodes[index].box.add(mNodes[second].box);
    mNodes[index].secondChild = second;
    return index;
}

void SurfaceProjector::search(int index, const Vec3& target, SurfaceFoot& best) const {
    const Node& node = mNodes[index];
    if (!(node.box.distanceTo(target) < best.distance)) return;
    if (node.secondChild == 0) {
        const Rect range{mSurface.u.range(node.spanU), mSurface.v.range(node.spanV)};
        return searchSpan(mSurface, node.spanU, node.spanV, range, target, kSurfaceHalvings, best);
    }
    int nearer = index + 1, farther = node.secondChild;
    const auto remoteness = [&](int child) {
        return std::pair(mNodes[child].box.distanceTo(target), squaredNorm(mNodes[child].box.centre() - target));
    };
    if (remoteness(farther) < remoteness(nearer)) std::swap(nearer, farther);
    search(nearer, target, best);
    search(farther, target, best);
}

SurfaceFoot SurfaceProjector::closest(const Vec3& target, double within) const {
    SurfaceFoot best{{}, {}, within};
    search(0, target, best);
    return best.distance < within ? best : SurfaceFoot{};
}

SurfaceFoot SurfaceProjector::closestFrom(const Vec3& target, Vec2 hint) const {
    const SurfaceFoot local = closestNear(target, hint);
    if (!std::isfinite(local.distance)) return closest(target);
    const SurfaceFoot better = closest(target, local.distance - 1e-13 * (norm(target) + box().diagonal()));
    return better.distance < local.distance ? better : local;
}

}  // namespace nk

using namespace nk;

namespace {

int closestParameter(std::span<const Spline> splines, const double* point, double* t, int* error) {
    CurveFoot best;
    for (const Spline& spline : splines) {
        if (!point || !spline.valid()) continue;
        if (const CurveFoot foot = closestPoint(spline, Vec3::load(point, spline.dim)); foot.distance < best.distance)
            best = foot;
    }
    if (!report(t && std::isfinite(best.distance), error)) return 0;
    *t = best.t;
    return 1;
}

}  // namespace

int nk_cls_pt_bs(const nk_spline* spline, const double* point, double* t, int* error) {
    const Spline value = flatten(spline);
    return closestParameter({&value, 1}, point, t, error);
}

int nk_cls_pt_crv(const nk_curve* curve, const double* point, double* t, int* error) {
    return closestParameter(flatten(curve), point, t, error);
}

int nk_cls_pt_srf(const nk_surface* surface, const double* point, double* uv, int* error) {
    Surface value = flatten(surface);
    const SurfaceFoot foot = point && uv && value.valid()
                                 ? SurfaceProjector(std::move(value)).closest(Vec3::load(point, surface->dim))
                                 : SurfaceFoot{};
    if (!report(std::isfinite(foot.distance), error)) return 0;
    uv[0] = foot.uv.x;
    uv[1] = foot.uv.y;
    return 1;
}
