/*
 * Offsets a chain sideways within the plane across `normal`, which must have unit length.
 * `offsetInPlane` offsets each smooth stretch, closes the gaps at outer corners with `bridge`, and
 * sends both kinds of pieces through the same clearance test, which drops what comes too near to
 * the chain when loops or tails are to be cut.
 */
#include <nk/closest.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

#include "offset/curve_offsets.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Spline;
using nk::Vec3;

namespace {

/// The pieces that close an outer corner, whose offsets lie `from` and `to` away from it.
std::vector<Spline> bridge(const Vec3& corner, const Vec3& from, const Vec3& to, const Vec3& onwards,
                           const OffsetCurveCreator::Settings& settings) {
    // `from` and `to` are equally long. For (1, 0) and (0, 1) the divisor is 1 and the tip lies at
    // (1, 1), where the two offset tangents meet.
    const double angle = angleBetween(from, to);
    // The tangents of a sharper corner meet too far away.
    if (settings.extrapolate && angle < 0.95 * nk::kPi) {
        const Vec3 tip = corner + (from + to) / (1 + std::cos(angle));
        return {nk::line(corner + from, tip), nk::line(tip, corner + to)};
    }
    if (settings.blendContinuity <= 0) return {nk::line(corner + from, corner + to)};
    // The arc needs a second axis at right angles to `from`. Near a half turn `to` is almost
    // `-from` and leaves nothing to take it from, so the direction of travel serves instead.
    const Vec3 across = angle < 0.95 * nk::kPi ? to - std::cos(angle) * from : onwards;
    return {nk::arc(corner, from, norm(from) * normalized(across), angle)};
}

}  // namespace

void offsetInPlane(const Chain& chain, const Vec3& normal, double distance, CurveOffset& offset) {
    const OffsetCurveCreator::Settings& settings = offset.settings;
    const Stretches stretches(chain, settings.tolerance);
    const std::size_t count = stretches.curves.size();
    const bool cut = settings.cutLoops || (settings.cutTails && !chain.corners().empty());
    const auto sideways = [&](const Spline& curve, double t) {
        const Vec3 left = cross(normal, tangentOf(curve, t));
        // The tangent runs along the normal here, so there is no sideways direction. The error is
        // recorded and the loop goes on.
        if (!(norm(left) > 1e-9)) offset.error = OffsetCurveCreator::kNoDirection;
        return distance * normalized(left);
    };

    // Nearness is judged as seen along the normal.
    const auto flat = [&](const Vec3& point) { return point - dot(point, normal) * normal; };
    Spline shadow = chain.curve;
    // Flattening is linear, so flattening the control points flattens the curve.
    for (int i = 0; i < shadow.count(); ++i) shadow.setCv(i, flat(shadow.cv(i)));
    const auto keptRanges = [&](const Spline& curve, const auto& pointAt, double clearance) {
        if (!cut) return std::vector{curve.domain()};
        const auto isClear = [&](double t) { return nk::closestPoint(shadow, flat(pointAt(t))).distance >= clearance; };
        return rangesWhere(isClear, samplesOf(curve.basis, 16, 128));
    };
    // A good offset point lies exactly `distance` from its own source, so without this allowance
    // rounding would drop it.
    const double clearance = std::abs(distance) - 1e-4 * settings.tolerance;

    for (std::size_t k = 0; k < count; ++k) {
        const Spline& curve = stretches.curves[k];
        const auto exact = [&](double t) { return curve.point(t) + sideways(curve, t); };
        for (const nk::Interval range : keptRanges(curve, exact, clearance)) {
            // Only an uncut stretch can stay periodic.
            const bool whole = range == curve.domain();
            offset.add(whole ? curve : nk::restricted(curve, range), exact, whole && stretches.periodic);
        }
        if (k + 1 == count && !stretches.closed) break;

        const Spline& next = stretches.curves[(k + 1) % count];
        const Vec3 corner = curve.endPoint(), onwards = tangentOf(curve, curve.domain().hi);
        const Vec3 from = sideways(curve, curve.domain().hi), to = sideways(next, next.domain().lo);
        // With travel along (1, 0) and a positive distance, a right turn gives `to` = (distance,
        // 0) and is bridged; a left turn gives (-distance, 0) and is left alone, as the offsets
        // cross there. A full reversal gives 0, which the small allowance still counts as outer.
        if (!(norm(to - from) > settings.tolerance) || dot(to, onwards) < -1e-9 * std::abs(distance)) continue;
        for (const Spline& piece : bridge(corner, from, to, normalized(flat(onwards)), settings)) {
            // A chord lies nearer to its own corner than the offset.
            const double allowed =
                std::min(clearance, norm(flat(piece.point(piece.domain().mid()) - corner)) * (1 - 1e-9));
            for (const nk::Interval range : keptRanges(
                     piece, [&](double t) { return piece.point(t); }, allowed))
                offset.pieces.push_back(nk::restricted(piece, range));
        }
    }
}

}  // namespace skZRT
