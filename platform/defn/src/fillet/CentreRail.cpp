/*
 * Rolls a ball along a corner and keeps the places where it settles as stations. It starts in the
 * middle, rolls out to both ends, cuts each end back to where the ball still rests on the faces,
 * and then checks that the ball cuts into neither sheet at any station. Later queries settle a new
 * ball from the nearest station.
 */
#include "fillet/CentreRail.h"

namespace defn {

using namespace nk;

namespace {

constexpr double kLongestStep = 1.0 / 64, kShortestStep = 1e-6;
/// The most that a contact's normal turns in one step, in radians.
constexpr double kStepAngle = 0.08;

}  // namespace

std::shared_ptr<const CentreRail> CentreRail::of(const Corner& corner, const Law& radius) {
    const Interval radii = radius.bounds();
    if (!(radii.lo > 0) || !std::isfinite(radii.hi)) return nullptr;
    std::optional<Crease> crease = creaseOf(corner, radii.lo);
    if (!crease) return nullptr;
    const auto rail = std::make_shared<CentreRail>(corner, radius, std::move(crease->rail));
    const auto middle = rail->settle(0.5, crease->middle);
    if (!middle) return nullptr;

    std::vector<Station>& stations = rail->mStations;
    stations.push_back({0.5, *middle});
    for (const double end : {0.0, 1.0}) {
        // A ball that jams after it has left the sheets does no harm.
        if (!rail->rollOut(stations, end) && rail->rests(stations.back().ball)) return nullptr;
        // Brings the other open end to the back, where rollOut and cutBack work. After both rolls
        // the list runs from 1 to 0, so the end at 0 is cut back first; the last reversal below
        // leaves u ascending, as range and stationNear need.
        std::reverse(stations.begin(), stations.end());
    }
    for (int end = 0; end < 2; ++end) {
        if (!rail->cutBack(stations)) return nullptr;
        std::reverse(stations.begin(), stations.end());
    }
    std::reverse(stations.begin(), stations.end());
    const bool clear =
        std::all_of(stations.begin(), stations.end(), [&](const Station& s) { return rail->isClear(s.ball); });
    return clear && rail->range().length() > kShortestStep ? rail : nullptr;
}

std::optional<Ball> CentreRail::settle(double u, const Ball& seed) const {
    const CurvePoint p = mCrease.evaluate(u);
    return mCorner.settle(seed, mRadius.at(u), p.point, p.d1);
}

/// Nothing when the step is too long to be sure of, or when a contact would move backwards and fold the fillet.
std::optional<Ball> CentreRail::roll(const Station& from, double u) const {
    Ball seed = from.ball;
    // Moves the centre along with the crease, so that the seed starts near the plane it has to
    // settle in.
    seed.centre += mCrease.point(u) - mCrease.point(from.u);
    const auto ball = settle(u, seed);
    if (!ball) return std::nullopt;
    // A settled ball heads towards larger u, so the direction is flipped when rolling towards 0.
    const Vec3 forwards = (u > from.u ? 1 : -1) * ball->heading();
    const auto advances = [&](const SetFoot& before, const SetFoot& after) {
        return dot(after.point - before.point, forwards) > 0 && angleBetween(before.normal, after.normal) <= kStepAngle;
    };
    return advances(from.ball.floor, ball->floor) && advances(from.ball.wall, ball->wall) ? ball : std::nullopt;
}

bool CentreRail::rollOut(std::vector<Station>& stations, double end) const {
    for (double step = kLongestStep; stations.back().u != end;) {
        if (step < kShortestStep) return false;
        const double left = end - stations.back().u;
        // A remainder of less than 1.25 steps is taken in one go, which avoids a tiny last step.
        // It lands on the end exactly, as the loop's comparison requires.
        const double u = std::abs(left) < 1.25 * step ? end : stations.back().u + std::copysign(step, left);
        const auto ball = roll(stations.back(), u);
        if (ball) stations.push_back({u, *ball});
        // Halves the step after a failure and lets it grow again after a success. From the longest
        // step, fourteen failures in a row bring it below the shortest, and the roll gives up.
        step = ball ? std::min(1.5 * step, kLongestStep) : step / 2;
    }
    return true;
}

/// Both contacts lie on the faces.
bool CentreRail::rests(const Ball& ball) const {
    return distance(ball.floor.point, withinTrim(mCorner.floor, ball.floor)) <= mCorner.tolerance / 2 &&
           distance(ball.wall.point, withinTrim(mCorner.wall, ball.wall)) <= mCorner.tolerance / 2;
}

/// Makes the stations end where the ball rolls off. False when it rests nowhere.
bool CentreRail::cutBack(std::vector<Station>& stations) const {
    std::optional<double> off;
    // Remembers the last parameter at which the ball did not rest, the outer bound for the search
    // below.
    for (; !stations.empty() && !rests(stations.back().ball); stations.pop_back()) off = stations.back().u;
    if (stations.empty() || !off) return !stations.empty();
    Station end = stations.back();
    while (std::abs(*off - end.u) > kShortestStep) {
        const double u = (*off + end.u) / 2;
        // Bisects between a resting ball and the bound. A roll that fails counts as not resting,
        // so the end that remains is one where the ball was seen to rest.
        if (const auto ball = roll(end, u); ball && rests(*ball))
            end = {u, *ball};
        else
            off = u;
    }
    if (end.u != stations.back().u) stations.push_back(end);
    return true;
}

/// The ball touches the surfaces themselves, if perhaps in a hole of their faces, and cuts into them nowhere.
bool CentreRail::isClear(const Ball& ball) const {
    const auto isClearOf = [&](const SurfaceSet& sheet, const SetFoot& foot) {
        return distance(foot.point, withinRim(sheet, foot)) <= mCorner.tolerance &&
               distance(ball.centre, sheet.nearestPoint(ball.centre)) >= ball.radius - mCorner.tolerance;
    };
    return isClearOf(mCorner.floor, ball.floor) && isClearOf(mCorner.wall, ball.wall);
}

const CentreRail::Station& CentreRail::stationNear(double u) const {
    // The search leaves out the first and the last station, so the result has a predecessor and
    // can be read even when u lies past the end. This takes two stations at least, which the check
    // on the range's length ensures.
    const auto next = std::partition_point(mStations.begin() + 1, mStations.end() - 1,
                                           [&](const Station& station) { return station.u < u; });
    return next->u - u < u - next[-1].u ? *next : next[-1];
}

std::optional<Ball> CentreRail::ballAt(double u) const {
    if (!range().contains(u, 1e-9)) return std::nullopt;
    return settle(range().clamp(u), stationNear(u).ball);
}

std::optional<Vec3> CentreRail::creaseAt(double u) const {
    const CurvePoint p = mCrease.evaluate(u);
    Ball seed = range().contains(u) ? stationNear(u).ball : Ball{};
    seed.centre = p.point;
    // A ball of radius 0 that touches both sheets has its centre where they meet. Outside the
    // range no station is near, so the feet are then sought from a blank ball.
    const auto point = mCorner.settle(seed, 0, p.point, p.d1);
    return point ? std::optional(point->centre) : std::nullopt;
}

}  // namespace defn
