/*
 * Offsets curves given in the parameters of a surface by walking geodesics of the wanted length
 * from them. `offsetOnSurface` offsets each stretch, fills corners with fans, and notes the
 * `backward` places where the result runs against its source. `withoutLoops` uses these to tell
 * which loops to remove, and `appendWithin` finally brings the pieces back over the seams. Until
 * that last step the pieces may lie outside the domain, so that they stay continuous.
 */
#include <nk/closest.h>
#include <nk/intersect_curves.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

#include "offset/curve_offsets.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Direction;
using nk::Spline;
using nk::Vec3;

namespace {

/// Where the geodesic from `uv` along the unit `heading` is after `length`. It runs on over seams without wrapping,
/// and over the surface's extension. Not finite when it gets stuck.
Vec3 walk(const nk::Surface& surface, nk::Vec2 uv, Vec3 heading, double length) {
    constexpr int kSteps = 48, kClosingSteps = 2;
    nk::Rect limits = surface.domain();
    for (const Direction direction : {Direction::U, Direction::V}) {
        // In fractions of the domain: [0, 1] becomes [-2, 3] if periodic and [-0.5, 1.5]
        // otherwise.
        const double reach = surface.form(direction) == NK_PERIODIC ? 2 : 0.5;
        limits[direction] = {limits[direction].at(-reach), limits[direction].at(1 + reach)};
    }
    Vec3 point = surface.point(uv);
    double left = length;
    for (int step = 0; step < kSteps + kClosingSteps && left > 1e-10 * length; ++step) {
        // Each step goes straight along the tangent by its share of what is left and drops back to
        // the surface. Searching near the last `uv` keeps the path from jumping to another sheet
        // or across a seam. The closing steps aim for the whole rest, to make up for what the
        // projections lost.
        const nk::SurfaceFoot foot =
            nk::closestPointNear(surface, point + left / std::max(kSteps - step, 1) * heading, uv, limits);
        const Vec3 chord = foot.point - point, normal = surface.normal(foot.uv);
        const Vec3 turned = normalized(chord - dot(chord, normal) * normal);
        // An arc that turns by a small angle is longer than its chord by about the angle squared
        // over 24: for 0.1 radians the factor is 1.0004.
        left -= norm(chord) * (1 + squaredNorm(turned - heading) / 24);
        heading = turned;
        point = foot.point;
        uv = foot.uv;
    }
    // The third coordinate is free in a parameter point, so it carries the failure: infinity if
    // too much of the length is left.
    return {uv.x, uv.y, left < 1e-4 * length + NK_tol_dist ? 0 : nk::kInfinity};
}

Vec3 leftOf(const nk::Surface& surface, const Spline& curve, double t) {
    const nk::Vec2 uv = curve.point(t).xy();
    const nk::SurfacePoint at = surface.evaluate(uv, 1);
    const Vec3 tangent = tangentOf(curve, t);
    // The chain rule takes the tangent from parameters into space, since a right angle in the
    // parameters need not be one on the surface.
    return normalized(cross(surface.normal(uv), tangent.x * at.du + tangent.y * at.dv));
}

/// A place along a sequence of pieces: the index of one plus the fraction of its domain.
struct Track {
    const std::vector<Spline>& pieces;

    // The middle of piece 2 is at 2.5.
    double placeOf(int piece, double t) const { return piece + pieces[piece].domain().fractionOf(t); }
};

/// The pieces without the loops that they make around one of the `backward` places.
std::vector<Spline> withoutLoops(const std::vector<Spline>& pieces, std::span<const double> backward, bool closed,
                                 double tolerance) {
    const Track track{pieces};
    const double end = static_cast<double>(pieces.size());
    std::vector<nk::Interval> loops;
    for (const nk::Crossing& crossing : nk::selfIntersect(pieces, tolerance)) {
        const nk::Interval loop{track.placeOf(crossing.spline1, crossing.t1),
                                track.placeOf(crossing.spline2, crossing.t2)};
        const auto inside =
            std::count_if(backward.begin(), backward.end(), [&](double at) { return loop.contains(at); });
        // On a closed track a crossing leaves two loops, and the shorter one may run through the
        // start. With 4 pieces and a crossing at 0.3 and 3.8, the loop of length 3.5 stays, and
        // [0, 0.3] and [3.8, 4] go if a backward place such as 3.9 lies outside it.
        if (closed && loop.length() > end / 2) {
            if (inside < std::ssize(backward)) loops.insert(loops.end(), {{0, loop.lo}, {loop.hi, end}});
        } else if (inside > 0) {
            loops.push_back(loop);
        }
    }
    std::vector<Spline> kept;
    for (int k = 0; k < std::ssize(pieces); ++k) {
        const auto isFree = [&](double t) {
            return std::none_of(loops.begin(), loops.end(),
                                [&](nk::Interval loop) { return loop.contains(track.placeOf(k, t)); });
        };
        for (const nk::Interval range : rangesWhere(isFree, samplesOf(pieces[k].basis, 16, 512)))
            kept.push_back(nk::restricted(pieces[k], range));
    }
    return kept;
}

/// The parts of a piece moved back over the seams into the domain; with `clip`, only those within its borders.
void appendWithin(const nk::Surface& surface, const Spline& piece, bool clip, std::vector<Spline>& parts) {
    constexpr double kMargin = 1e-7;
    const nk::Rect domain = surface.domain();
    // How many periods the point lies off: fraction 1.3 gives 1, and -0.2 gives -1. The margin
    // keeps points on a border from counting as the next round. Infinity marks what `clip` drops,
    // through the test of `shift` below.
    const auto roundOf = [&](Direction direction, double t) {
        const double fraction = domain[direction].fractionOf(piece.point(t).xy()[direction]);
        if (fraction >= -kMargin && fraction <= 1 + kMargin) return 0.0;
        return surface.form(direction) == NK_PERIODIC ? std::floor(fraction) : clip ? nk::kInfinity : 0.0;
    };
    const std::vector<double> samples = samplesOf(piece.basis, 8, 64);
    sk::set<std::pair<double, double>> rounds;
    for (const double t : samples) rounds.emplace(roundOf(Direction::U, t), roundOf(Direction::V, t));
    for (const std::pair<double, double>& round : rounds) {
        const Vec3 shift{round.first * domain.u.length(), round.second * domain.v.length(), 0};
        if (!isFinite(shift)) continue;
        const auto isIn = [&](double t) {
            return std::pair(roundOf(Direction::U, t), roundOf(Direction::V, t)) == round;
        };
        for (const nk::Interval range : rangesWhere(isIn, samples)) {
            Spline& part = parts.emplace_back(range == piece.domain() ? piece : nk::restricted(piece, range));
            for (int i = 0; i < part.count(); ++i) part.setCv(i, part.cv(i) - shift);
        }
    }
}

}  // namespace

void offsetOnSurface(const Chain& chain, const nk::Surface& surface, double distance, CurveOffset& offset) {
    const OffsetCurveCreator::Settings& settings = offset.settings;
    // The curves lie in parameters, so the tolerance is divided: 0.01 in space with a stretch of
    // 10 allows 0.001 here.
    const Stretches stretches(chain, settings.tolerance / offset.stretch);
    const std::size_t count = stretches.curves.size();
    const bool cut = settings.cutLoops || (settings.cutTails && !chain.corners().empty());
    const double side = std::copysign(1.0, distance), length = std::abs(distance);
    // Set aside so that the indices in `offset.pieces` are places along this chain alone, as
    // `backward` and `withoutLoops` need them.
    const std::vector<Spline> earlier = std::exchange(offset.pieces, {});
    std::vector<double> backward;
    for (std::size_t k = 0; k < count && offset.error == 0; ++k) {
        const Spline& curve = stretches.curves[k];
        const std::size_t index = offset.pieces.size();
        offset.add(
            curve,
            [&](double t) { return walk(surface, curve.point(t).xy(), side * leftOf(surface, curve, t), length); },
            stretches.periodic);
        for (const double t : samplesOf(curve.basis, 16, 128))
            if (offset.pieces.size() > index && dot(offset.pieces.back().tangent(t), curve.tangent(t)) < 0)
                backward.push_back(static_cast<double>(index) + curve.domain().fractionOf(t));
        if (k + 1 == count && !stretches.closed) break;

        // A fan of geodesics rounds the corner. At an inner one it runs backwards, and only serves to close the loop.
        const Spline& next = stretches.curves[(k + 1) % count];
        const nk::Vec2 corner = curve.endPoint().xy();
        const Vec3 from = side * leftOf(surface, curve, curve.domain().hi),
                   to = side * leftOf(surface, next, next.domain().lo);
        const Vec3 across = cross(surface.normal(corner), from);
        // The signed angle within the tangent plane, positive for a left turn. That is the inner
        // side if the offset lies to the left, so the sign of the distance decides with it.
        const double turn = std::atan2(dot(to, across), dot(to, from));
        const bool inner = turn * side > 0;
        if (!(std::abs(turn) * length > settings.tolerance) || (inner && !cut)) continue;
        // Marks the middle of the fan, so this has to come before `add` gives the fan its index.
        if (inner) backward.push_back(static_cast<double>(offset.pieces.size()) + 0.5);
        const auto fan = [&](double t) {
            return walk(surface, corner, std::cos(t * turn) * from + std::sin(t * turn) * across, length);
        };
        offset.add(nk::elevated(nk::line(fan(0), fan(1)), 3), fan, false);
    }
    std::vector<Spline> pieces = std::exchange(offset.pieces, earlier);
    if (cut && !backward.empty() && offset.error == 0)
        pieces = withoutLoops(pieces, backward, stretches.closed, 0.01 * settings.tolerance / offset.stretch);
    for (const Spline& piece : pieces) appendWithin(surface, piece, settings.clip, offset.pieces);
}

}  // namespace skZRT
