/*
 * Turns the input of a sweep into a frame that moves along a rail. Guide::of joins the rail curves
 * into one chain, cuts it at its joints and picks what steers the frames: a second rail before
 * base surfaces, and those before targets. at() then builds a Placement for a parameter, with
 * aimFrom giving the point to face when no bases are set. stationOf goes the other way, from an
 * outline to a parameter.
 */
#include "sweep/Guide.h"

#include <nk/closest.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

#include "tools/Chain.h"
#include "tools/principal_axes.h"
#include "tools/records.h"

namespace skZRT {

using nk::Vec3;
using Creator = ProfileSurfaceCreator;

namespace {

std::optional<defn::Rail> railOf(const Chain& chain) {
    std::vector<nk::Spline> pieces;
    for (const nk::Interval range : cutAt(chain.curve.domain(), chain.joints))
        pieces.push_back(nk::restricted(chain.curve, range));
    return defn::Rail::of(std::move(pieces));
}

std::optional<defn::SurfaceSet> setOf(const Creator::Surfaces& surfaces) {
    std::vector<nk_ob*> objects;
    for (const SurfaceHandle& surface : surfaces) objects.push_back(surface.get());
    return defn::SurfaceSet::of(objects, nullptr);
}

// Too few limits mean the whole rail. A closed rail keeps the sense from start to end, so limits
// at 0.8 and 0.3 give 0.8 to 1.3, and equal ones a full round; an open rail sorts them.
nk::Interval rangeOf(const defn::Rail& rail, const Creator::Input& input, std::size_t first) {
    if (input.limits.size() < first + 2) return {0, 1};
    const double start = input.limited[0] ? rail.closest(nk::toVec(input.limits[first])) : 0;
    const double end = input.limited[1] ? rail.closest(nk::toVec(input.limits[first + 1])) : 1;
    if (!rail.closed()) return {std::min(start, end), std::max(start, end)};
    return {start, end > start ? end : end + 1};
}

}  // namespace

std::optional<Guide> Guide::of(const Creator::Input& input) {
    const std::optional<Chain> chain = chainOf(valuesOf(input.rail), input.tolerance);
    std::optional<defn::Rail> rail = chain ? railOf(*chain) : std::nullopt;
    if (!rail) return {};
    Guide guide(std::move(*rail));
    guide.mRange = rangeOf(guide.mRail, input, 0);
    guide.mParallel = input.orientation >= Creator::kParallel;
    if (input.orientation == Creator::kTwoRails) {
        std::optional<Chain> second = chainOf(valuesOf(input.secondRail), input.tolerance);
        if (!second) return {};
        // aimFrom pairs the rails by fraction, so both must run the same way.
        orientLike(*second, *chain, input.tolerance);
        guide.mSecond = railOf(*second);
        if (!guide.mSecond) return {};
        guide.mSecondRange = input.limits.size() == 4 ? rangeOf(*guide.mSecond, input, 2) : guide.mRange;
    } else if (!input.bases.empty()) {
        guide.mBases = setOf(input.bases);
    } else {
        guide.mTargetSurfaces = setOf(input.targetSurfaces);
        guide.mTargetCurves = valuesOf(input.targetCurves);
    }
    return guide;
}

std::optional<Vec3> Guide::aimFrom(const Vec3& origin, double s) const {
    // With ranges 0.2 to 0.6 and 0 to 1, s = 0.3 is a quarter of the way and meets 0.25.
    if (mSecond) return mSecond->point(mSecondRange.at(mRange.fractionOf(s)));
    std::optional<Vec3> aim;
    if (mTargetSurfaces) aim = mTargetSurfaces->closest(origin).point;
    for (const nk::Spline& curve : mTargetCurves)
        if (const nk::CurveFoot foot = nk::closestPoint(curve, origin); !aim || foot.distance < distance(*aim, origin))
            aim = foot.point;
    return aim;
}

std::optional<Placement> Guide::at(double s, nk::Limit limit) const {
    // Parallel frames take their axes from the rail's start; only the origin moves with s.
    const double steering = mParallel ? 0 : s;
    const defn::RailFrame frame = mRail.frame(steering, mParallel ? nk::Limit::FromRight : limit);
    Placement placement{mParallel ? mRail.point(s) : frame.origin, frame.normal, frame.binormal, frame.tangent};
    if (mBases) {
        placement.x = cross(mBases->closest(frame.origin).normal, frame.tangent);
    } else if (const std::optional<Vec3> aim = aimFrom(frame.origin, steering)) {
        placement.x = *aim - frame.origin;
        // Tilts z until it is square to the line between the rails, so the next step leaves the
        // width whole. For tangent (0, 0, 1) and offset (3, 4, 12) the width is 13; a target would
        // give 5, the part across the tangent.
        if (mSecond) placement.z = normalized(cross(placement.x, cross(frame.tangent, placement.x)));
        placement.x -= dot(placement.x, placement.z) * placement.z;
        placement.width = norm(placement.x);
    }
    // Fails when x vanishes or runs along z; the negation also catches NaN.
    if (!(norm(cross(placement.z, placement.x)) > NK_tol_dist)) return {};
    placement.x = normalized(placement.x);
    placement.y = cross(placement.z, placement.x);
    return placement;
}

double Guide::stationOf(std::span<const Vec3> outline) const {
    double nearest = 0, least = nk::kInfinity;
    for (const Vec3& point : outline) {
        const double s = mRail.closest(point), apart = distance(mRail.point(s), point);
        if (apart >= least) continue;
        nearest = s;
        least = apart;
    }
    const PrincipalAxes plane = principalAxesOf(outline);
    if (!plane.spansPlane() || least <= NK_tol_dist) return nearest;
    double s = nearest;
    for (int step = 0; step < 12; ++step) {
        const nk::CurvePoint at = mRail.evaluate(s);
        const double slope = dot(at.d1, plane.axes[2]);
        if (std::abs(slope) < 0.1) return nearest;
        // A Newton step towards the outline's plane: 5 away at slope 0.5 on a rail of length 100
        // moves s by 0.1.
        s = std::clamp(s + dot(plane.centre - at.point, plane.axes[2]) / (slope * mRail.length()), 0.0, 1.0);
    }
    return s;
}

}  // namespace skZRT
