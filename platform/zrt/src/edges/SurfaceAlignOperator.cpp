/*
 * Bends up to four sides of a surface onto chains of edge contacts, matching position and up to
 * three derivatives across. Each side in turn is rotated to the lowest v, so that one routine
 * serves all four, and then rotated back. That routine makes enough control lines, measures the
 * change needed along the side, fits it as a spline over u, and solves for the moves of the lines
 * next to the side. The sides are worked through repeatedly because neighbours disturb each other
 * at the corners, and a result is stored only after a pass that is good enough.
 */
#include <nk/reshape.h>
#include <nk/tolerances.h>
#include <parlo/tolerances.h>
#include <zrt/SurfaceAlignOperator.h>

#include "edges/ContactChain.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Direction;
using nk::Surface;
using nk::Vec3;

namespace {

// This is compared with the sine of the angle between two normals, which at such a size is
// practically the angle itself.
constexpr double kAngleTolerance = skLinear::toRadians(0.1);
/// The error allowed in a derivative across the side, as a share of the first.
constexpr double kDerivativeTolerance = 2e-4;

/// With this side as that of the lowest v.
Surface facing(Surface surface, int side) {
    // Transposing turns the sides of u into sides of v, so the reversal that follows has only one
    // direction to deal with. facingBack() must undo the two steps in the opposite order.
    if (side == NK_SIDE_UMIN || side == NK_SIDE_UMAX) surface = nk::transposed(surface);
    return side == NK_SIDE_VMAX || side == NK_SIDE_UMAX ? nk::reversed(surface, Direction::V) : surface;
}

Surface facingBack(Surface surface, int side) {
    if (side == NK_SIDE_VMAX || side == NK_SIDE_UMAX) surface = nk::reversed(surface, Direction::V);
    return side == NK_SIDE_UMIN || side == NK_SIDE_UMAX ? nk::transposed(surface) : surface;
}

/// What is asked of the side of the lowest v.
struct Alignment {
    ContactChain target;
    skVom::SurfaceAlignEdgeData edge;
    int order;
    /// The lines of control points that the opposite side needs.
    int spared = 1;
    double blendFactor = 0;
    double tolerance = kDefaultTolerance;
};

/// The stretch of the target that the side goes onto; it runs backwards when the two run opposite ways.
nk::Interval stretchFor(const nk::Spline& side, const Alignment& alignment) {
    const ContactChain& target = alignment.target;
    const Vec3 start = side.startPoint(), end = side.endPoint();
    const auto runsAlong = [&](double t) {
        return dot(side.tangent(t), target.evaluate(target.closest(side.point(t))).d1) > 0;
    };
    // The limits may come in either order and are brought within 0 to 1.
    const nk::Interval limits{std::clamp(std::min(alignment.edge.limitStart, alignment.edge.limitEnd), 0.0, 1.0),
                              std::clamp(std::max(alignment.edge.limitStart, alignment.edge.limitEnd), 0.0, 1.0)};
    // A whole closed target has no fixed start, so the stretch begins wherever the side's start is
    // nearest. The sense is judged at the middle of the side, since the ends may coincide.
    if (target.closed() && limits.length() == 1) {
        const double from = target.closest(start), sense = runsAlong(side.domain().mid()) ? 1 : -1;
        const double reach = sense * (target.closest(end) - from);
        const bool allRound = !alignment.edge.partial || distance(start, end) <= alignment.tolerance;
        // The fraction carries a partial stretch past the chain's own start. From 0.8 to a closest
        // end of 0.1 running forwards, reach is -0.7 and becomes 0.3, so the stretch is 0.8 to
        // 1.1.
        return {from, from + sense * (allRound ? 1 : reach - std::floor(reach))};
    }
    if (alignment.edge.partial) return {limits.clamp(target.closest(start)), limits.clamp(target.closest(end))};
    const Vec3 low = target.point(limits.lo), high = target.point(limits.hi);
    // Of the two ways to pair the ends, the one with the smaller sum of distances wins.
    const bool crossed = distance(start, high) + distance(end, low) < distance(start, low) + distance(end, high);
    return crossed ? nk::Interval{limits.hi, limits.lo} : limits;
}

/// The change that a side needs, along it: of the point and of each derivative across, in homogeneous coordinates.
class Shortfall {
public:
    Shortfall(const Surface& surface, const Alignment& alignment)
        : mSurface(surface),
          mAlignment(alignment),
          mSide(nk::sideCurve(surface, NK_SIDE_VMIN)),
          mStretch(stretchFor(mSide.spline(), alignment)) {}

    // A side without length gives no share of length to sample by. The stretch has a negative
    // length when it runs backwards, hence the absolute value.
    bool possible() const { return mSide.total() > NK_tol_dist && std::abs(mStretch.length()) > 1e-9; }

    /// Appends the changes, and the error that each may have.
    void sample(double u, std::vector<double>& changes, std::vector<double>& allowed) const {
        const nk::Spline across = nk::isocurve(mSurface, Direction::U, u);
        const nk::CurvePoint now = across.evaluate(across.domain().lo, 3);
        // Points are paired by their share of the length, not by u, so uneven parameters on the
        // side do not bunch up on the target.
        const nk::CurvePoint goal = goalFor(mStretch.at(mSide.lengthAt(u) / mSide.total()), now);
        const Vec3 moves[] = {goal.point - now.point, goal.d1 - now.d1, goal.d2 - now.d2, goal.d3 - now.d3};
        nk::BasisValues values;
        across.basis.evaluate(across.degree(), across.domain().lo, mAlignment.order, values);
        double weights[4] = {};
        for (int k = 0; k <= mAlignment.order; ++k) {
            // The weights stay as they are, so the change of a homogeneous derivative follows from
            // the product rule. For k = 1 it is the weight times the change of d1, plus the
            // weight's derivative times the change of the point.
            for (int j = 0; j <= across.degree(); ++j) weights[k] += values[k][j] * across.weight(j);
            Vec3 change;
            for (int i = 0; i <= k; ++i) change += NK_binom[k][i] * weights[i] * moves[k - i];
            changes.insert(changes.end(), {change.x, change.y, change.z});
            // Derivative k shrinks with the k-th power of the domain's length, so this scale makes
            // the allowance independent of how v is parametrized.
            const double scale = norm(goal.d1) * std::pow(across.domain().length(), 1 - k);
            allowed.push_back(weights[0] * (k == 0 ? mAlignment.tolerance / 4 : kDerivativeTolerance * scale));
        }
    }

private:
    nk::CurvePoint goalFor(double s, const nk::CurvePoint& now) const {
        const ContactChain& target = mAlignment.target;
        const nk::CurvePoint on = target.evaluate(s);
        if (mAlignment.order == 0) return {on.point, now.d1, now.d2, now.d3};
        // The derivative is turned about the edge into the tangent plane, which keeps its length.
        const Vec3 along = dot(now.d1, on.d1) * on.d1, outward = cross(target.normal(s), on.d1);
        // If the normal has the other sense, `outward` and the sign of `reach` both flip and their
        // product stays the same. A derivative with 3 along the edge and 4 beside it keeps its
        // length of 5.
        const double reach = std::copysign(norm(now.d1 - along), dot(now.d1, outward));
        const skVom::SurfaceAlignEdgeData& edge = mAlignment.edge;
        // Changing the speed by a factor multiplies derivative k by its k-th power. With a first
        // factor of 2 and the others 1, the second derivative grows by 4 and the third by 8.
        const double scale = edge.scaleFactorG1;
        return target.crossing(
            s, {on.point, scale * (along + (edge.invert ? -reach : reach) * outward),
                edge.scaleFactorG2 * scale * scale * now.d2, edge.scaleFactorG3 * scale * scale * scale * now.d3});
    }

    // This is a copy because fitAlong() refines the caller's surface while it samples. Refining
    // changes neither shape nor parameters, so the measurements still hold for the refined
    // surface.
    const Surface mSurface;
    const Alignment& mAlignment;
    // It must be declared before the stretch, which is computed from it in the constructor.
    nk::ArcLength mSide;
    nk::Interval mStretch;
};

void makeRoom(Surface& surface, const Alignment& alignment) {
    // The lines that set this side's derivatives and those the opposite side needs must not
    // overlap. With order 2 against a spared 3 that takes 6 lines; a single cubic span has 4, so
    // raising the degree goes to 5.
    const int lines = alignment.order + 1 + alignment.spared;
    const int missing = std::max(lines - surface.v.count(), 0);
    const int spans = static_cast<int>(surface.v.nonEmptySpans().size());
    const int raised = surface.v.degree + (alignment.edge.raiseDegree ? (missing + spans - 1) / spans : 0);
    // Where spans may be added, the degree must exceed the order, so that the lines can move
    // separately and the joints between spans still keep that continuity.
    const int smooth = missing > 0 && alignment.order > 0 ? alignment.order + 1 : alignment.order;
    surface = nk::clamped(nk::elevated(surface, Direction::V, std::max(raised, smooth)), Direction::V);
    while (surface.v.count() < lines) surface = nk::refined(surface, Direction::V, spanMiddles(surface.v));
}

/// The shortfall as a spline over the surface's u, which gains a higher degree or more spans if it must and may.
nk::Spline fitAlong(Surface& surface, const Shortfall& shortfall, const Alignment& alignment) {
    const int orders = alignment.order + 1;
    const int leastDegree = alignment.edge.raiseDegree ? 5 : alignment.edge.adapt ? 3 : 1;
    while (true) {
        const std::vector<double> samples = samplesOf(surface.u, 2 * surface.u.degree + 2);
        std::vector<double> changes, allowed, fitted(3 * orders), knots;
        for (const double u : samples) shortfall.sample(u, changes, allowed);
        // The fit shares the basis of the surface in u, so its coefficient i belongs to row i of
        // control points. align() relies on this, and so the surface is changed only when another
        // fit follows.
        const nk::Spline fit = nk::fitSamples(surface.u, !surface.u.isClamped(), samples, changes, 3 * orders);
        if (!fit.valid()) return fit;
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            // `allowed` has one entry for each order at each sample, and `changes` has three
            // numbers for each of those entries.
            const double u = samples[i / orders], middle = surface.u.range(surface.u.findSpan(u)).mid();
            if (i % orders == 0) fit.evaluateAll(u, 0, fitted.data());
            const double error = distance(Vec3::load(&fitted[3 * (i % orders)]), Vec3::load(&changes[3 * i]));
            // The samples of a span follow one another, so comparing with the last knot is enough
            // to split each span once.
            if (error > allowed[i] && (knots.empty() || knots.back() != middle)) knots.push_back(middle);
        }
        if (knots.empty()) return fit;
        // The degree goes up once at most, and before any span is split. When neither may grow
        // further, the last fit is returned although it misses the allowance.
        if (surface.u.degree < leastDegree)
            surface = nk::elevated(surface, Direction::U, leastDegree);
        else if (alignment.edge.adapt && surface.u.spans() + std::ssize(knots) <= get_max_surf_spans())
            surface = nk::refined(surface, Direction::U, knots);
        else
            return fit;
    }
}

bool align(Surface& surface, const Alignment& alignment) {
    if (surface.formU != NK_PERIODIC) surface = nk::clamped(surface, Direction::U);
    // The room has to be made before the shortfall takes its copy, or the change would be measured
    // on a surface with other lines.
    makeRoom(surface, alignment);
    const Shortfall shortfall(surface, alignment);
    const nk::Spline change = shortfall.possible() ? fitAlong(surface, shortfall, alignment) : nk::Spline();
    if (!change.valid()) return false;

    const int order = alignment.order, lastFree = surface.v.count() - 1 - alignment.spared;
    const double fadeLength = std::clamp(alignment.blendFactor, 0.0, 1.0) * (lastFree + 1 - order);
    nk::BasisValues values;
    surface.v.evaluate(surface.v.degree, surface.v.domain().lo, order, values);
    for (int i = 0; i < surface.u.count(); ++i) {
        // Derivative k at a clamped end depends on the first k + 1 lines alone.
        Vec3 moves[4];
        for (int k = 0; k <= order; ++k) {
            // The equations are triangular, so they are solved from the side inwards: what the
            // earlier lines already contribute to derivative k is taken off before line k is given
            // the rest.
            moves[k] = Vec3::load(change.coef(i) + 3 * k) / values[k][k];
            for (int j = 0; j < k; ++j) moves[k] -= values[k][j] / values[k][k] * moves[j];
        }
        for (int j = 0; j <= lastFree && (j <= order || j - order < fadeLength); ++j) {
            const int line = std::min(j, order);
            const double share = j <= order ? 1 : 1 - smoothStep((j - order) / fadeLength);
            // The moves are homogeneous and the control points are not, hence the division by the
            // weight. Lines beyond the order copy the shift of the last solved line.
            surface.setCv(i, j, surface.cv(i, j) + share / surface.weight(i, line) * moves[line]);
        }
    }
    // The side has moved, so it can no longer be taken to join the opposite one.
    surface.formV = NK_OPEN;
    return true;
}

bool meets(const Surface& surface, const Alignment& alignment) {
    for (const double u : samplesOf(surface.u, 3)) {
        const nk::Vec2 uv{u, surface.v.domain().lo};
        // The nearest point is used, so sliding along the target does not count as an error.
        const double s = alignment.target.closest(surface.point(uv));
        if (!(distance(alignment.target.point(s), surface.point(uv)) <= alignment.tolerance)) return false;
        if (alignment.order > 0 && norm(cross(alignment.target.normal(s), surface.normal(uv))) > kAngleTolerance)
            return false;
    }
    return true;
}

}  // namespace

bool SurfaceAlignOperator::run() {
    constexpr int kSides = 4, kPasses = 6;
    mResult = {};
    Surface surface = valueOf(mSurface.get());
    std::optional<Alignment> sides[kSides];
    for (int side = 0; side < std::ssize(mTargets); ++side) {
        if (mTargets[side].empty()) continue;
        std::optional<ContactChain> target = ContactChain::of(mTargets[side], mTolerance);
        // A factor that is zero, negative or not a number is refused, because it would flatten or
        // turn round the derivative across the side.
        if (!target || side >= kSides || !(mEdges[side].scaleFactorG1 > 0)) return false;
        const int order = target->supported() ? std::clamp(mEdges[side].continuity, 0, 3) : 0;
        sides[side] = Alignment{std::move(*target), mEdges[side], order, 1, mBlendFactor, mTolerance};
    }
    if (!surface.valid() || std::count(sides, sides + kSides, std::nullopt) == kSides) return false;

    // Neighbouring sides share the control points of a corner, so each may undo a little of the other's work.
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int side = 0; side < kSides; ++side) {
            if (!sides[side]) continue;
            // An opposite side of order 2 needs its first three lines, and sparing them keeps the
            // work already done there.
            if (const auto& opposite = sides[(side + 2) % kSides]) sides[side]->spared = opposite->order + 1;
            surface = facing(std::move(surface), side);
            if (!align(surface, *sides[side])) return false;
            surface = facingBack(std::move(surface), side);
            skVom::SurfaceAlignEdgeData& edge = sides[side]->edge;
            // The surface now carries the inversion and the scales. Applied again, a factor of 2
            // would have grown to 64 after six passes.
            edge.invert = false;
            edge.scaleFactorG1 = edge.scaleFactorG2 = edge.scaleFactorG3 = 1;
        }
        bool met = true;
        for (int side = 0; side < kSides; ++side)
            met = met && (!sides[side] || !mEdges[side].adapt || meets(facing(surface, side), *sides[side]));
        if (!met) continue;
        mResult = handleOf(surface);
        break;
    }
    // The result is still empty if no pass met the targets.
    return static_cast<bool>(mResult);
}

}  // namespace skZRT
