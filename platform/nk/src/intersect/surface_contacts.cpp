/*
 * Finds where a spline touches or nearly touches a surface by cutting both into small Bezier
 * pieces and refining what is left numerically. Each span of the spline descends a tree of patch
 * boxes, and the patches it reaches go to a recursive search that drops separated pairs and halves
 * whichever piece bends more. Once both pieces are flat, a bounded Gauss-Newton iteration starts
 * from their middles, and its result is kept if the gap is within the tolerance. All pairs add to
 * one list, which is sorted by t at the end. A point on the border of two pieces can therefore be
 * listed more than once.
 */
#include "intersect/surface_contacts.h"

namespace nk {
namespace {

/// Finds the closest approach of two nearly flat pieces by Gauss-Newton steps in (t, u, v), within their ranges.
class Approach {
public:
    Approach(const Spline& spline, const BezierNet& curve, const Surface& surface, const BezierNet& patch)
        : mSpline(spline),
          mSurface(surface),
          mBounds{curve.range().u, patch.range().u, patch.range().v},
          mSpan(spline.basis.findSpan(mBounds[0].mid())),
          mSpanU(surface.u.findSpan(mBounds[1].mid())),
          mSpanV(surface.v.findSpan(mBounds[2].mid())) {}

    SurfaceContact closestFrom(const Vec3& parameters) const {
        constexpr int kMaxSteps = 40;
        // The second kind of step, with t fixed, is tried only when the full one fails to shorten
        // the gap. The loop ends when neither does, or after 40 rounds, so the result is never
        // farther apart than the start.
        State state = stateAt(parameters);
        // Where sliding along a tangency gains nothing, the point of the curve can still be projected.
        for (int i = 0; i < kMaxSteps; ++i)
            if (!improve(state, feasibleStep(state, true)) && !improve(state, feasibleStep(state, false))) break;
        return {state.parameters.x, {state.parameters.y, state.parameters.z}, norm(state.gap)};
    }

private:
    struct State {
        Vec3 parameters;
        Vec3 gap;
        std::array<Vec3, 3> slopes;  ///< Of the gap, by each parameter.
    };

    State stateAt(const Vec3& parameters) const {
        // The spans are fixed in the constructor from the middle of each range. A parameter
        // exactly on a bound is thus still evaluated on this piece and not on its neighbour across
        // the knot.
        const CurvePoint c = mSpline.evaluateSpan(mSpan, parameters.x, 1);
        const SurfacePoint s = mSurface.evaluateSpan(mSpanU, mSpanV, {parameters.y, parameters.z}, 1);
        return {parameters, c.point - s.point, {c.d1, -s.du, -s.dv}};
    }

    bool isBlocked(const State& state, int k, double move) const {
        // A zero move is never blocked, which is what lets a held parameter pass this test in
        // feasibleStep.
        return move < 0 ? state.parameters[k] <= mBounds[k].lo : move > 0 && state.parameters[k] >= mBounds[k].hi;
    }

    /// The least-squares step, which leaves out a slope that the later ones already span. Orthogonalising, unlike the
    /// normal equations, still resolves a crossing at a ten-billionth of a radian.
    static Vec3 leastSquaresStep(const std::array<Vec3, 3>& slopes, Vec3 gap) {
        std::array<Vec3, 3> duals;
        // Each dual is the part of its slope at right angles to all later slopes, scaled so that
        // its product with its own slope is 1. The second pass removes the rounding error that the
        // first leaves when slopes are almost parallel.
        for (int k = 2; k >= 0; --k) {
            Vec3 own = slopes[k];
            for (int pass = 0; pass < 2; ++pass)
                for (int later = k + 1; later < 3; ++later)
                    if (duals[later] != Vec3{})
                        own -= dot(own, duals[later]) / squaredNorm(duals[later]) * duals[later];
            // The limit applies to squares, so a slope counts as spanned when less than 1e-12 of
            // its length is its own. A zero slope fails too, its dual stays zero, and its step
            // comes out as 0.
            if (squaredNorm(own) > 1e-24 * squaredNorm(slopes[k])) duals[k] = own / squaredNorm(own);
        }
        Vec3 step;
        // Substitutes from the first parameter on, because a dual ignores later slopes but not
        // earlier ones. With slopes (1,1,0), (0,1,0), (0,0,1) and gap (2,3,0), the first step is
        // -2, which leaves the gap (0,1,0), and the second is -1, which closes it.
        for (int k = 0; k < 3; ++k) {
            step[k] = -dot(gap, duals[k]);
            gap += step[k] * slopes[k];
        }
        return step;
    }

    /// Parameters that press against a bound are held.
    Vec3 feasibleStep(const State& state, bool alongCurve) const {
        std::array<Vec3, 3> slopes = state.slopes;
        if (!alongCurve) slopes[0] = {};
        // The negative product of slope and gap is the direction in which the parameter alone
        // would shorten the gap.
        for (int k = 0; k < 3; ++k)
            if (isBlocked(state, k, -dot(slopes[k], state.gap))) slopes[k] = {};
        // Holding one parameter changes the steps of the others, so the system is solved again.
        // Every round clears one more slope and cleared slopes give no step, so this ends after
        // four solutions at most.
        for (;;) {
            const Vec3 step = leastSquaresStep(slopes, state.gap);
            int k = 0;
            while (k < 3 && !isBlocked(state, k, step[k])) ++k;
            if (k == 3) return step;
            slopes[k] = {};
        }
    }

    bool improve(State& state, const Vec3& step) const {
        double share = 1;
        double relativeLength = 0;
        for (int k = 0; k < 3; ++k) {
            // From 0.9 in the range 0 to 1, a step of 0.4 has room for 0.1, so the share becomes
            // 0.25. One share scales all three parameters, which keeps the direction of the step.
            const double room = (step[k] < 0 ? mBounds[k].lo : mBounds[k].hi) - state.parameters[k];
            // Going slightly too far puts the parameter exactly on its bound.
            if (std::abs(room) < share * std::abs(step[k])) share = room / step[k] * (1 + 1e-9);
            relativeLength = std::max(relativeLength, std::abs(step[k]) / mBounds[k].length());
        }
        constexpr int kMaxHalvings = 12;
        // The length is that of the whole step, before any shortening. Steps up to 1e-13 of the
        // range count as converged, those up to 1e-7 get a single try, and longer ones are halved
        // down to 1/2048 of the share.
        for (int i = 0; relativeLength > 1e-13 && i < (relativeLength > 1e-7 ? kMaxHalvings : 1); ++i, share /= 2) {
            Vec3 moved = state.parameters + share * step;
            for (int k = 0; k < 3; ++k) moved[k] = mBounds[k].clamp(moved[k]);
            // Only a strictly smaller gap is accepted, and the state stays untouched otherwise, so
            // the caller can try another step from the same place.
            if (const State trial = stateAt(moved); squaredNorm(trial.gap) < squaredNorm(state.gap)) {
                state = trial;
                return true;
            }
        }
        return false;
    }

    const Spline& mSpline;
    const Surface& mSurface;
    std::array<Interval, 3> mBounds;
    // These must stay declared after mBounds, since the constructor computes them from it and
    // members are initialised in the order of declaration.
    int mSpan, mSpanU, mSpanV;
};

/// Whether some plane separates the two control nets by more than `margin`. The planes tried follow the pieces, so
/// the test tightens with the square of their size.
bool areApart(const BezierNet& curve, const BezierNet& patch, double margin) {
    const Vec3 along = curve.chord(Direction::U);
    const Vec3 u = patch.chord(Direction::U);
    const Vec3 v = patch.chord(Direction::V);
    const Vec3 normal = cross(u, v);
    // The axes are not normalised, so the margin is scaled by the axis instead. Extents 0 to 1 and
    // 3 to 4 along an axis of length 2 leave a gap of 2, a true distance of 1. The sign is tested
    // first because squaring would turn an overlap into a gap.
    const auto separates = [&](const Vec3& axis) {
        const Interval a = curve.extentAlong(axis);
        const Interval b = patch.extentAlong(axis);
        const double gap = std::max(a.lo - b.hi, b.lo - a.hi);
        return gap > 0 && gap * gap > margin * margin * squaredNorm(axis);
    };
    return separates(cross(along, u)) || separates(cross(along, v)) || separates(normal) ||
           separates(cross(normal, u)) || separates(cross(normal, v)) || separates(along);
}

/// Whether a nearly straight curve passes beside a box, as seen along one of the coordinate axes.
bool passesBeside(const BezierNet& curve, const Box& box, double margin) {
    const Vec3 reach = 0.5 * (box.max - box.min) + Vec3{margin, margin, margin};
    for (const Vec3& edge : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 axis = cross(curve.chord(Direction::U), edge);
        // Half the width of the widened box along the axis. For a reach of (1, 2, 3) and the axis
        // (0, -1, 1) it is 5.
        const double radius = dot(reach, {std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)});
        if (!curve.extentAlong(axis).contains(dot(box.centre(), axis), radius)) return true;
    }
    return false;
}

/// The bend below which a piece counts as flat: the tolerance, but fine enough for Newton's method to be safe, and
/// coarse enough to follow a stretch that lies on the surface in a few thousand pieces.
double flatnessFor(const Box& box, double tolerance) {
    // Keeps the limit above the rounding of the coordinates, which grows with the distance from
    // the origin and would otherwise look like a bend that no cutting removes.
    const double noise = 1e-14 * norm(box.centre());
    // With a diagonal of 100 the limit lies between 1e-5 and 1e-2, so a tolerance of 1e-3 is used
    // as it is and one of 1e-8 is raised to 1e-5.
    return noise + std::clamp(tolerance, 1e-7 * box.diagonal(), 1e-4 * box.diagonal());
}

struct Subdivision {
    const Spline& spline;
    const Surface& surface;
    double tolerance;
    double curveFlatness;
    double patchFlatness;
    std::vector<SurfaceContact> found;

    void search(const BezierNet& curve, const BezierNet& patch, int depth) {
        constexpr int kMaxDepth = 90;
        if (areApart(curve, patch, tolerance)) return;
        // Written as a negation so that a bend that is not a number counts as flat and goes
        // straight to polishing.
        const bool curveIsFlat = !(curve.bend() > curveFlatness);
        const bool patchIsFlat = !(patch.bend() > patchFlatness);
        // At the depth limit a pair is polished even if it still bends, so it is not lost.
        if ((curveIsFlat && patchIsFlat) || depth == kMaxDepth) {
            polish(curve, patch);
        } else if (patchIsFlat || (!curveIsFlat && curve.bend() > patch.bend())) {
            for (const BezierNet& half : curve.halves(Direction::U)) search(half, patch, depth + 1);
        } else {
            for (const BezierNet& half : patch.halves(patch.mostBent())) search(curve, half, depth + 1);
        }
    }

    void polish(const BezierNet& curve, const BezierNet& patch) {
        const Vec3 along = curve.chord(Direction::U);
        // Projects the patch's centre onto the chord, as a fraction of the chord. For the chord
        // (10,0,0) and a patch centre 3 further along, the start is at 0.8 of the range. A piece
        // whose ends coincide has no chord to divide by and starts in the middle.
        const double offset = along == Vec3{} ? 0 : dot(patch.centre() - curve.centre(), along) / squaredNorm(along);
        const Vec2 uv = patch.range().mid();
        const double t = curve.range().u.at(std::clamp(0.5 + offset, 0.01, 0.99));
        const SurfaceContact contact = Approach(spline, curve, surface, patch).closestFrom({t, uv.x, uv.y});
        if (contact.gap <= tolerance) found.push_back(contact);
    }
};

}  // namespace

PatchTree::PatchTree(const Surface& surface) { build(surface, surface.u.nonEmptySpans(), surface.v.nonEmptySpans()); }

Box PatchTree::build(const Surface& surface, std::span<const int> spansU, std::span<const int> spansV) {
    // Kept as an index, because the recursive calls grow mNodes and would invalidate a reference.
    const std::size_t index = mNodes.size();
    mNodes.emplace_back();
    if (spansU.size() == 1 && spansV.size() == 1) {
        mNodes[index].patch = static_cast<int>(mPatches.size());
        return mNodes[index].box = mPatches.emplace_back(surface, spansU[0], spansV[0]).box();
    }
    // Halves the longer list. It has at least two spans here, so neither half is empty: 5 by 3
    // spans become 2 by 3 and 3 by 3.
    const bool inU = spansU.size() >= spansV.size();
    const std::size_t half = (inU ? spansU : spansV).size() / 2;
    Box box = build(surface, inU ? spansU.first(half) : spansU, inU ? spansV : spansV.first(half));
    // Must come after the first half is built, since only then is the size of mNodes the index of
    // the second child.
    mNodes[index].secondChild = static_cast<int>(mNodes.size());
    box.add(build(surface, inU ? spansU.subspan(half) : spansU, inU ? spansV : spansV.subspan(half)));
    return mNodes[index].box = box;
}

template <class Visit>
void PatchTree::forEachPatchNear(int node, const BezierNet& curve, double margin, Visit&& visit) const {
    const auto& [box, secondChild, patch] = mNodes[node];
    if (!box.overlaps(curve.box(), margin) || passesBeside(curve, box, margin)) return;
    // Zero marks a leaf, as node 0 is the root and nobody's child.
    if (secondChild == 0) {
        visit(mPatches[patch]);
        return;
    }
    forEachPatchNear(node + 1, curve, margin, visit);
    forEachPatchNear(secondChild, curve, margin, visit);
}

std::vector<SurfaceContact> PatchTree::contacts(const Surface& surface, const Spline& spline, double tolerance) const {
    // Both limits come from the whole spline and the whole surface, so all pairs are cut to the
    // same flatness.
    Subdivision subdivision{
        spline, surface, tolerance, flatnessFor(spline.box(), tolerance), flatnessFor(box(), tolerance), {}};
    for (const int span : spline.basis.nonEmptySpans()) {
        const BezierNet curve(spline, span);
        forEachPatchNear(0, curve, tolerance, [&](const BezierNet& patch) { subdivision.search(curve, patch, 0); });
    }
    std::stable_sort(subdivision.found.begin(), subdivision.found.end(),
                     [](const SurfaceContact& a, const SurfaceContact& b) { return a.t < b.t; });
    // The move is needed because a member of a local variable would otherwise be copied.
    return std::move(subdivision.found);
}

}  // namespace nk
