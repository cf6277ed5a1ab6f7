/*
 * Offsets chains of curves in a plane or over a surface. Both offsetting runs split their input
 * into chains and gather pieces, deviation and any error in one `CurveOffset`, which `handOver`
 * turns into records or a code. `CurveOffset::add` makes a piece by moving a base curve's control
 * points or by a new fit. The plane's normal, where it is not given, comes from the first `run`.
 */
#include <nk/reshape.h>
#include <nk/seams.h>
#include <nk/tolerances.h>

#include "offset/curve_offsets.h"
#include "tools/Fairing.h"
#include "tools/principal_axes.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Spline;
using nk::Vec3;
using Creator = OffsetCurveCreator;

namespace {

/// `base` with its control points moved towards `exact`, and its ends onto it.
Spline moved(Spline base, const std::function<Vec3(double)>& exact) {
    // A clamped spline passes through its first and last control points, so setting them puts its
    // ends exactly in place. Without clamping, the ends are not set this way.
    if (base.basis.isClamped()) {
        base.setCv(0, exact(base.domain().lo));
        base.setCv(base.count() - 1, exact(base.domain().hi));
    }
    Fairing fairing(asRow(base), true);
    for (const double t : samplesOf(base.basis, 2 * base.degree() + 2)) fairing.attract({t, 0}, exact(t), 1);
    const std::optional<nk::Surface> row = fairing.solve();
    return row ? fromRow(*row) : Spline();
}

bool handOver(CurveOffset& offset, int dim, Creator::Curves& result, skLinear::Point& exact, skLinear::Point& onResult,
              sk::vector<int>& codes) {
    // An error holds back even the pieces already made. No pieces without an error means that
    // `add` dropped them all as too small, or that none were added.
    if (offset.error != 0 || offset.pieces.empty()) {
        codes.push_back(offset.error != 0 ? offset.error : Creator::kCollapsed);
        return false;
    }
    for (const Spline& piece : offset.pieces) result.push_back(nk::toRecord(nk::withDimension(piece, dim)));
    offset.deviation.report(&exact, &onResult);
    return true;
}

}  // namespace

void CurveOffset::add(const Spline& base, const std::function<Vec3(double)>& exact, bool periodic) {
    Spline piece;
    if (settings.trivial) {
        piece = moved(base, exact);
    } else {
        // The fit works in the coordinates of `base`, while the tolerance is a length in space.
        // With a tolerance of 0.01 and a stretch of 50, the fit has to keep within 0.0002.
        const double tolerance = settings.tolerance / stretch;
        nk::FitLayout layout =
            layoutOf(settings.structure, base.domain(), std::max(base.degree(), 3), base.basis.kinks());
        // A closed fit needs more spans than its degree, so a cubic is made periodic only where at
        // least 4 are allowed.
        layout.periodic = periodic && layout.maxSpans > layout.degree;
        // The base's breakpoints are taken over only if twice its spans still fit: 10 spans need a
        // limit of 20 or more.
        if (settings.structure.mustMeetTolerance() && 2 * base.basis.spans() <= layout.maxSpans)
            layout.knots = base.basis.breakpoints();
        // The fit aims at half the tolerance but is accepted up to the whole of it, or with any
        // error where the structure need not meet it.
        const auto fit = nk::fitCurve(exact, {layout, tolerance / 2});
        if (fit && (fit->error <= tolerance || !settings.structure.mustMeetTolerance())) piece = fit->spline;
    }
    if (!piece.valid()) {
        error = Creator::kToleranceMissed;
        return;
    }
    for (const double t : samplesOf(piece.basis, 4)) deviation.add(inSpace(exact(t)), inSpace(piece.point(t)));
    // A piece whose box is no larger than the tolerance is dropped without an error, though its
    // deviation has been counted.
    if (piece.box().diagonal() * stretch > settings.tolerance) pieces.push_back(std::move(piece));
}

Stretches::Stretches(const Chain& chain, double gap) : closed(chain.closed(gap)) {
    std::vector<double> cuts = chain.corners();
    // A joint within the distance tolerance of a cut already listed is that same cut; adding it
    // again would leave a tiny stretch between the two.
    for (const double joint : chain.joints)
        if (std::none_of(cuts.begin(), cuts.end(), [&](double cut) { return std::abs(cut - joint) <= NK_tol_dist; }))
            cuts.push_back(chain.curve.basis.snap(joint, NK_tol_dist));
    std::sort(cuts.begin(), cuts.end());
    periodic = cuts.empty() && Section(chain, {0, 1}, true).periodic();
    for (const nk::Interval range : cutAt(chain.curve.domain(), cuts))
        curves.push_back(periodic && chain.curve.form == NK_PERIODIC ? chain.curve
                                                                     : nk::restricted(chain.curve, range));
}

Vec3 tangentOf(const Spline& curve, double t) {
    // At a kink the tangent has two values. The one after it is taken, except at the domain's end,
    // where nothing follows.
    return curve.tangent(t, t < curve.domain().hi ? nk::Limit::FromRight : nk::Limit::FromLeft);
}

bool Creator::run(double tolerance, const Curves& curves, const skLinear::Vector& reference,
                  skLinear::Vector& normal) const {
    std::vector<Vec3> points;
    for (const Spline& curve : valuesOf(curves))
        for (const double t : samplesOf(curve.basis, 4)) points.push_back(curve.point(t));
    if (points.empty()) return false;
    const PrincipalAxes principal = principalAxesOf(points);
    const Vec3 side = nk::toVec(reference);
    Vec3 found = principal.axes[2];
    // Points on a line lie in many planes, so the normal is the reference less its part along the
    // line: for a line along x, (1, 0, 1) leaves (0, 0, 1). A zero reference, one parallel to the
    // line, or points that all coincide give no normal.
    if (!principal.spansPlane() || principal.spread[1] <= tolerance) {
        found = side - dot(side, principal.axes[0]) * principal.axes[0];
        if (!(norm(found) > 1e-9 * norm(side)) || !(principal.spread[0] > 0)) return false;
    }
    // Without a side to take, the curves run anticlockwise.
    double sense = dot(found, side);
    // The cross products add up to twice the enclosed area, signed against `found`. A unit square
    // run anticlockwise gives 2 and keeps the direction; run clockwise it gives -2 and turns it
    // round.
    if (std::abs(sense) <= 1e-9 * norm(side))
        for (std::size_t i = 1; i < points.size(); ++i)
            sense += dot(found, cross(points[i - 1] - points[0], points[i] - points[0]));
    normal = toVector(std::copysign(1.0, sense) * normalized(found));
    return true;
}

bool Creator::run(const double*, bool, int, bool, bool flip, const Curves& curves, Curves& result,
                  skLinear::Vector& normal, skLinear::Point& exact, skLinear::Point& onResult,
                  sk::vector<int>& codes) const {
    const std::vector<Chain> chains = chainsOf(valuesOf(curves), mSettings.tolerance);
    CurveOffset offset{mSettings};
    normal = mNormal.normalized();
    // The set normal is used unless it is zero or an average plane is asked for; then the plane is
    // found from the curves, with the set normal as the reference for its side.
    if (chains.empty())
        offset.error = kNoCurve;
    else if ((mAveragePlane || !(normal.length2() > 0)) && !run(mSettings.tolerance, curves, mNormal, normal))
        offset.error = kNoDirection;
    // Once a chain has failed the rest are skipped, since `handOver` would discard their pieces
    // anyway.
    for (const Chain& chain : chains)
        if (offset.error == 0)
            offsetInPlane(chain, nk::toVec(normal), flip ? -mSettings.offset : mSettings.offset, offset);
    return handOver(offset, 3, result, exact, onResult, codes);
}

bool Creator::run(const double*, bool, int, bool, bool flip, const Curves& curves, const nk_surface* surface,
                  Curves& result, nk_surface*, skLinear::Point& exact, skLinear::Point& onResult,
                  sk::vector<int>& codes) const {
    nk::Surface support = valueOf(surface);
    const std::vector<Spline> values = valuesOf(curves);
    CurveOffset offset{mSettings};
    if (!support.valid() || values.empty()) {
        offset.error = kNoCurve;
        return handOver(offset, 2, result, exact, onResult, codes);
    }
    support = nk::wrappedAtSeams(std::move(support));
    offset.inSpace = [&](const Vec3& uv) { return support.point(uv.xy()); };
    // Starting above zero keeps the divisions by the stretch defined even where the sampled
    // derivatives vanish.
    offset.stretch = NK_tol_dist;
    for (const nk::Vec2 uv : samplesOf(support)) {
        const nk::SurfacePoint at = support.evaluate(uv, 1);
        // A unit step in the parameters moves a point at most this far to first order: derivatives
        // of lengths 3 and 4 give 5.
        offset.stretch = std::max(offset.stretch, std::hypot(norm(at.du), norm(at.dv)));
    }
    // The curves lie in the surface's parameters, so the gap allowed between them is scaled down
    // as well.
    for (const Chain& chain : chainsOf(values, mSettings.tolerance / offset.stretch))
        offsetOnSurface(chain, support, flip ? -mSettings.offset : mSettings.offset, offset);
    return handOver(offset, 2, result, exact, onResult, codes);
}

}  // namespace skZRT
