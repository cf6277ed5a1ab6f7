/*
 * Finds the point of a curve or surface closest to a target. Control-point boxes give each span a
 * lower bound on its distance, and a span whose bound does not beat the best foot so far is
 * skipped. Within a span, descents to local minima alternate with `DistanceNet`, which supplies
 * the next start. One-off curve queries sort the spans, while the projectors build a tree of boxes
 * once and reuse it for each target. The C functions flatten their input and report failure when
 * no foot at a finite distance was found.
 */
#include <nk/flatten.h>

#include <queue>

#include "measure/DistanceNet.h"
#include "measure/descend.h"
#include "status.h"

namespace nk {
namespace {

/// A foot that misses a boundary only by rounding is put on it.
double snappedToEnds(double t, Interval domain, Interval span) {
    // For a span and domain from 0 to 1, a foot at 5e-14 becomes 0. Ends of spans inside the
    // domain are left alone.
    const double noise = 1e-13 * span.length() + 4e-16 * std::abs(t);
    return t - domain.lo <= noise ? domain.lo : domain.hi - t <= noise ? domain.hi : t;
}

/// Improves `best` to the closest point of one span, which `evaluate(uv)` gives to order 2. Descents find local minima,
/// and the net tells where to start the next one until none can be nearer.
template <class Evaluate>
void searchSpan(const DistanceNet& net, const Evaluate& evaluate, const Rect& domain, const Vec3& target,
                SurfaceFoot& best) {
    constexpr int kMostDescents = 30;
    // `best` carries over from spans searched before, so a good early foot lets later spans end
    // here.
    if (net.staysBeyond(best.distance)) return;
    std::optional<Vec2> seed = net.likelyNearest();
    for (int descent = 0; seed && descent < kMostDescents; ++descent) {
        SurfaceFoot foot = descend(evaluate, target, *seed, net.range());
        for (const Direction d : {Direction::U, Direction::V})
            foot.uv[d] = snappedToEnds(foot.uv[d], domain[d], net.range()[d]);
        if (foot.distance < best.distance)
            best = foot;
        else if (descent > 0)
            return;
        seed = net.findNearer(best.distance, foot.uv, foot.distance);
    }
}

// With positive weights the span lies within the hull of its degree + 1 control points, so the
// distance to this box is a lower bound.
Box hullOf(const Spline& spline, int span) {
    Box hull;
    for (int i = span - spline.degree(); i <= span; ++i) hull.add(spline.cv(i));
    return hull;
}

void searchSpan(const Spline& spline, int span, const Vec3& target, SurfaceFoot& best) {
    const auto evaluate = [&](Vec2 uv) { return asSurfacePoint(spline.evaluateSpan(span, uv.x, 2)); };
    searchSpan(DistanceNet(spline, span, target), evaluate, {spline.domain(), {}}, target, best);
}

}  // namespace

CurveFoot closestPoint(const Spline& spline, const Vec3& target) {
    std::vector<std::pair<double, int>> candidates;
    for (const int span : spline.basis.nonEmptySpans()) {
        const double bound = hullOf(spline, span).distanceTo(target);
        if (std::isfinite(bound)) candidates.emplace_back(bound, span);
    }
    // Equal bounds are ordered by span, which makes the result of a tie definite.
    std::sort(candidates.begin(), candidates.end());
    SurfaceFoot best;
    for (const auto& [bound, span] : candidates) {
        // The bounds ascend, so no later span can do better either.
        if (bound >= best.distance) break;
        searchSpan(spline, span, target, best);
    }
    return {best.uv.x, best.point, best.distance};
}

SplineProjector::SplineProjector(Spline spline) : mSpline(std::move(spline)) {
    std::vector<int> spans;
    for (const int span : mSpline.basis.nonEmptySpans()) {
        const Box hull = hullOf(mSpline, span);
        // Spans with control points that are not finite stay out of the tree, as `closestPoint`
        // leaves them out by their bound. If none remain, there are no nodes.
        if (std::isfinite(norm(hull.min) + norm(hull.max))) spans.push_back(span);
    }
    if (!spans.empty()) build(spans);
}

// Nodes are stored parent first, so a first child follows its parent directly and only the second
// needs an index. Four spans give root 0, inner nodes 1 and 4, and leaves 2, 3, 5 and 6. A
// `secondChild` of 0 marks a leaf, because the root is nobody's child.
int SplineProjector::build(std::span<const int> spans) {
    const int index = static_cast<int>(mNodes.size());
    if (spans.size() == 1) {
        mNodes.push_back({hullOf(mSpline, spans[0]), 0, spans[0]});
        return index;
    }
    mNodes.push_back({{}, 0, spans[0]});
    const int first = build(spans.first(spans.size() / 2));
    const int second = build(spans.subspan(spans.size() / 2));
    // The node is addressed by index, because the recursive calls grow `mNodes` and may move it.
    mNodes[index].box = mNodes[first].box;
    mNodes[index].box.add(mNodes[second].box);
    mNodes[index].secondChild = second;
    return index;
}

CurveFoot SplineProjector::closest(const Vec3& target) const {
    // Nodes come off the queue by their bound and then their first span. A node's bound is never above those of the
    // spans within it, which start no earlier, so the spans come off in the order that `closestPoint` sorts them.
    struct Pending {
        double bound;
        int span, node;
        bool operator>(const Pending& other) const {
            return std::pair(bound, span) > std::pair(other.bound, other.span);
        }
    };
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    const auto push = [&](int node) {
        const double bound = mNodes[node].box.distanceTo(target);
        if (std::isfinite(bound)) queue.push({bound, mNodes[node].span, node});
    };
    SurfaceFoot best;
    if (!mNodes.empty()) push(0);
    // The top has the least bound in the queue, so once it fails to beat `best` all the others do
    // too.
    while (!queue.empty() && queue.top().bound < best.distance) {
        const Pending next = queue.top();
        queue.pop();
        const Node& node = mNodes[next.node];
        if (node.secondChild == 0) {
            searchSpan(mSpline, node.span, target, best);
        } else {
            push(next.node + 1);
            push(node.secondChild);
        }
    }
    return {best.uv.x, best.point, best.distance};
}

// Evaluates by parameter and not by span, so the descent can cross knots. It finds a local
// minimum, which need not be the closest point.
CurveFoot closestPointNear(const Spline& spline, const Vec3& target, double seed, Interval limits) {
    return descendCurve([&](double t) { return spline.evaluate(t, 2); }, target, seed, limits);
}

SurfaceFoot closestPointNear(const Surface& surface, const Vec3& target, Vec2 seed, const Rect& limits) {
    return descend([&](Vec2 uv) { return surface.evaluate(uv, 2); }, target, seed, limits);
}

SurfaceProjector::SurfaceProjector(Surface surface) : mSurface(std::move(surface)) {
    build(mSurface.u.nonEmptySpans(), mSurface.v.nonEmptySpans());
}

// Halves the longer list, so 3 by 2 spans split along u into 1 by 2 and 2 by 2. Both lists must
// hold at least one span, or the recursion would not reach a leaf.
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
    // Tested on entry and not before the call, so that the farther child is judged by what the
    // nearer one has found.
    if (!(node.box.distanceTo(target) < best.distance)) return;
    if (node.secondChild == 0) {
        const auto evaluate = [&](Vec2 uv) { return mSurface.evaluateSpan(node.spanU, node.spanV, uv, 2); };
        const DistanceNet net(mSurface, node.spanU, node.spanV, target);
        return searchSpan(net, evaluate, mSurface.domain(), target, best);
    }
    int nearer = index + 1, farther = node.secondChild;
    const auto remoteness = [&](int child) {
        // Boxes that both contain the target tie at distance 0, and then the nearer centre goes
        // first.
        return std::pair(mNodes[child].box.distanceTo(target), squaredNorm(mNodes[child].box.centre() - target));
    };
    if (remoteness(farther) < remoteness(nearer)) std::swap(nearer, farther);
    search(nearer, target, best);
    search(farther, target, best);
}

SurfaceFoot SurfaceProjector::closest(const Vec3& target, double within) const {
    // Starting from `within` prunes all boxes that are not nearer than that, even before a foot is
    // found.
    SurfaceFoot best{{}, {}, within};
    search(0, target, best);
    return best.distance < within ? best : SurfaceFoot{};
}

SurfaceFoot SurfaceProjector::closestFrom(const Vec3& target, Vec2 hint) const {
    const SurfaceFoot local = closestNear(target, hint);
    if (!std::isfinite(local.distance)) return closest(target);
    // The margin keeps the foot near the hint unless another is nearer by more than rounding. If
    // the local distance is 0 the limit is not positive, so the search ends at the root.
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
        // The comparison is strict, so of equally near splines the first one wins.
        if (const CurveFoot foot = closestPoint(spline, Vec3::load(point, spline.dim)); foot.distance < best.distance)
            best = foot;
    }
    // A null `point` leaves `best` without a finite distance and so fails here too. On failure `t`
    // is not written.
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
    // The flattened splines are a temporary that lasts until the call returns, so the span over
    // them stays valid.
    return closestParameter(flatten(curve), point, t, error);
}

int nk_cls_pt_srf(const nk_surface* surface, const double* point, double* uv, int* error) {
    Surface value = flatten(surface);
    // `surface` is read only once `value` has proved valid, and `uv` is written only on success.
    const SurfaceFoot foot = point && uv && value.valid()
                                 ? SurfaceProjector(std::move(value)).closest(Vec3::load(point, surface->dim))
                                 : SurfaceFoot{};
    if (!report(std::isfinite(foot.distance), error)) return 0;
    uv[0] = foot.uv.x;
    uv[1] = foot.uv.y;
    return 1;
}
