/*
 * Strings curves together into one path, read by a parameter from 0 to 1 in proportion to arc
 * length, and gives it frames that turn about the tangent as little as they can. The pieces are
 * measured first, then their starts and the closure are fixed, and the frames are carried last,
 * because that step already evaluates the rail. Evaluation goes through `locate` to a piece and
 * its spline parameter; `parameterOf` leads back. Frames are stored at stations, so a query
 * carries one over a single step from the station before it.
 */
#include <defn/Rail.h>

#include <defn/hermite.h>
#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace defn {

using namespace nk;

namespace {

constexpr Interval kWhole{0, 1};
constexpr int kStationsPerSpan = 16;

RailFrame frameOf(const CurvePoint& at, const Vec3& roughNormal) {
    Vec3 binormal = normalized(cross(at.d1, roughNormal));
    // A rough normal that is zero or runs along the tangent spans no plane with it, so an
    // arbitrary perpendicular has to do.
    if (binormal == Vec3{}) binormal = anyPerpendicular(at.d1);
    return {at.point, at.d1, cross(binormal, at.d1), binormal};
}

Vec3 reflected(const Vec3& v, const Vec3& mirror) {
    const double size = squaredNorm(mirror);
    return size > 0 ? v - 2 * dot(v, mirror) / size * mirror : v;
}

/// Two reflections carry a frame along a short `step` of the rail. A corner is a step along the tangent.
RailFrame carried(const RailFrame& from, const CurvePoint& to, const Vec3& step) {
    // The first reflection undoes the step, the second takes the reflected tangent to the new one.
    // At a corner from x to y, a normal along y stays in the first, is mirrored in (1, 1, 0) by
    // the second and ends along -x.
    return frameOf(to, reflected(reflected(from.normal, step), to.d1 - reflected(from.tangent, step)));
}

RailFrame carried(const RailFrame& from, const CurvePoint& to, double railLength) {
    const Vec3 step = to.point - from.origin;
    // The difference of two nearly equal points is mostly rounding, so the tangent stands in for
    // its direction.
    return carried(from, to, norm(step) > 1e-7 * railLength ? step : from.tangent);
}

std::vector<Spline> splinesOf(const nk_ob* object) {
    if (nk_id_object(object) == NK_ID_SPLINE) return {flatten(static_cast<const nk_spline*>(object))};
    if (nk_id_object(object) == NK_ID_CURVE) return flatten(static_cast<const nk_curve*>(object));
    return {};
}

}  // namespace

std::optional<Rail> Rail::of(std::vector<Spline> pieces) {
    Rail rail;
    for (Spline& piece : pieces) {
        if (!piece.valid()) return std::nullopt;
        ArcLength measured(std::move(piece));
        if (!std::isfinite(measured.total())) return std::nullopt;
        if (measured.total() <= NK_tol_dist) continue;
        rail.mStarts.push_back(rail.mLength);
        rail.mLength += measured.total();
        rail.mPieces.push_back(std::move(measured));
    }
    if (rail.mPieces.empty()) return std::nullopt;
    // Pieces of length 2 and 6 get the starts 0 and 0.25. The 1 added after them closes the last
    // interval, so there is one more start than there are pieces.
    for (double& start : rail.mStarts) start /= rail.mLength;
    rail.mStarts.push_back(1);
    const double gap = distance(rail.mPieces.front().spline().startPoint(), rail.mPieces.back().spline().endPoint());
    rail.mClosed = gap <= 1e-6 * rail.mLength;
    rail.carryFrames();
    return rail;
}

std::optional<Rail> Rail::of(std::span<nk_ob* const> curves, const std::int32_t* flags) {
    std::vector<Spline> pieces;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::vector<Spline> splines = splinesOf(curves[i]);
        if (splines.empty() || !splines.front().valid()) return std::nullopt;
        // Splines A, B of a flagged curve become B reversed, then A reversed: both the order and
        // the directions must turn for the path to stay connected.
        if (flags && flags[i])
            for (auto spline = splines.rbegin(); spline != splines.rend(); ++spline)
                pieces.push_back(reversed(*spline));
        else
            pieces.insert(pieces.end(), splines.begin(), splines.end());
    }
    return of(std::move(pieces));
}

std::vector<double> Rail::joints() const { return {mStarts.begin() + 1, mStarts.end() - 1}; }

std::vector<double> Rail::corners(double angle) const {
    std::vector<double> found = knots();
    std::erase_if(found, [&](double s) {
        return s == 0 || s == 1 || angleBetween(tangent(s, Limit::FromLeft), tangent(s)) <= angle;
    });
    return found;
}

CurvePoint Rail::evaluate(double s, Limit limit) const {
    if (mClosed) s = kWhole.wrap(s);
    const double inside = kWhole.clamp(s);
    const Place place = locate(inside, limit);
    const Spline& spline = mPieces[place.piece].spline();
    CurvePoint p = byArcLength(spline.evaluate(place.t, 3, limit));
    if (p.d1 == Vec3{}) p.d1 = spline.tangent(place.t, limit);
    if (s == inside) return p;
    // An open rail goes on straight beyond its ends. With a length of 10, s = 1.1 lies 1 unit past
    // the end, and the curvature there is zero.
    return {p.point + (s - inside) * mLength * p.d1, p.d1, {}, {}};
}

RailFrame Rail::frame(double s, Limit limit) const {
    if (mClosed) s = kWhole.wrap(s);
    // Finds the last station at or before s, or strictly before it when coming from the left,
    // which keeps the frame from beyond a corner out. The search skips the first station so that
    // `next[-1]` exists even for s below 0.
    const auto next = std::partition_point(mStations.begin() + 1, mStations.end(), [&](const Station& station) {
        return limit == Limit::FromLeft ? station.s < s : station.s <= s;
    });
    const CurvePoint p = evaluate(s, limit);
    const RailFrame plain = carried(next[-1].frame, p, mLength);
    return frameOf(p, std::cos(s * mTwist) * plain.normal + std::sin(s * mTwist) * plain.binormal);
}

double Rail::closest(const Vec3& target) const {
    Place best{0, mPieces.front().spline().domain().lo};
    double least = kInfinity;
    for (std::size_t piece = 0; piece < mPieces.size(); ++piece) {
        const CurveFoot foot = closestPoint(mPieces[piece].spline(), target);
        // Written so that a distance that is not a number is passed over too; on a tie the earlier
        // piece stays.
        if (!(foot.distance < least)) continue;
        least = foot.distance;
        best = {piece, foot.t};
    }
    return parameterOf(best);
}

Rail::Place Rail::locate(double s, Limit limit) const {
    // With starts 0, 0.25 and 1, s = 0.25 gives the end of piece 0 from the left and the start of
    // piece 1 otherwise. The outer starts are left out of the search, so the index stays valid at
    // 0 and 1.
    const auto next = std::partition_point(mStarts.begin() + 1, mStarts.end() - 1, [&](double start) {
        return limit == Limit::FromLeft ? start < s : start <= s;
    });
    const auto piece = static_cast<std::size_t>(next - mStarts.begin() - 1);
    const ArcLength& measured = mPieces[piece];
    const double t = measured.parameterAt(Interval{next[-1], *next}.fractionOf(s) * measured.total());
    // A parameter that stands for a knot must give that knot, or the limit would fall on either side of a corner.
    const Basis& basis = measured.spline().basis;
    const Interval span = basis.range(basis.findSpan(t));
    const double noise = 1e-9 * span.length();
    return {piece, t - span.lo < noise ? span.lo : span.hi - t < noise ? span.hi : t};
}

double Rail::parameterOf(const Place& place) const {
    const ArcLength& measured = mPieces[place.piece];
    // The end counts as exactly 1, without the rounding of a measured length, so that it meets the
    // start of the next piece and `knots` lists the joint once.
    const double fraction =
        place.t >= measured.spline().domain().hi ? 1 : measured.lengthAt(place.t) / measured.total();
    return Interval{mStarts[place.piece], mStarts[place.piece + 1]}.at(fraction);
}

std::vector<double> Rail::knots() const {
    std::vector<double> all;
    for (std::size_t piece = 0; piece < mPieces.size(); ++piece)
        for (const double t : mPieces[piece].spline().basis.breakpoints())
            if (const double s = parameterOf({piece, t}); all.empty() || s > all.back()) all.push_back(s);
    return all;
}

void Rail::carryFrames() {
    const CurvePoint start = evaluate(0);
    const RailFrame first = frameOf(start, norm(start.d2) * mLength > 1e-6 ? start.d2 : anyPerpendicular(start.d1));
    RailFrame last = first;
    const std::vector<double> all = knots();
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
        const Interval span{all[k], all[k + 1]};
        // Half the rail gets 128 steps; a hundredth would get 2 and is raised to 16.
        const int steps = std::max(kStationsPerSpan, static_cast<int>(256 * span.length()));
        // Turns the frame over a corner at the knot before the station is stored, so the station
        // holds the frame that leaves the corner. The step below arrives from the left for the
        // same reason.
        last = carried(last, evaluate(span.lo), last.tangent);
        for (int i = 0; i < steps; ++i) {
            mStations.push_back({span.at(1.0 * i / steps), last});
            last = carried(last, evaluate(span.at((i + 1.0) / steps), Limit::FromLeft), mLength);
        }
    }
    if (!mClosed) return;
    last = carried(last, start, last.tangent);
    // The angle about the tangent by which the carried frame misses the first one after a full
    // round. `frame` adds it in proportion to s: a miss of 90 degrees adds 45 at s = 0.5, and the
    // frames meet at the join.
    mTwist = std::atan2(dot(first.normal, last.binormal), dot(first.normal, last.normal));
}

}  // namespace defn
