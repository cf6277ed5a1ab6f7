/*
 * Turns a contact, given as an object or as a flat record, into a trace that can be evaluated in
 * space. Objects become records first, so both ways in pass the same checks. A trace holds a curve
 * and, unless the contact is a free curve, a surface; the curve then runs in the surface's
 * parameters, and its points and derivatives are carried into space through the surface. The
 * records hold raw pointers and keep nothing alive.
 */
#include <defn/ContactTrace.h>

#include <defn/Contact.h>
#include <nk/closest.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/nodes.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/tangent_plane.h>

namespace defn {

using namespace nk;

namespace {

nk_ob* supportOf(const skVom::SupportedContact& contact) {
    if (contact.face()) return contact.face().get();
    return contact.surface().get();
}

qb_msf_contact parameterLineRecord(const skVom::SurfaceContact& contact) {
    nk_ob* support = supportOf(contact);
    const bool alongU = contact.direction() == 1;
    Interval range{contact.limits().min, contact.limits().max};
    // Empty limits stand for the surface's whole range in the running direction.
    if (contact.limits().isEmpty()) {
        const nk_surface* surface = surfaceOf(support);
        range = hasNodes(surface) ? domainOf(*surface)[alongU ? Direction::U : Direction::V] : Interval{};
    }
    return {.kind = qb_msf_contact::kSurface,
            .direction = alongU,
            .isoValue = contact.isoValue(),
            .start = range.lo,
            .end = range.hi,
            .support = support};
}

Spline parameterLine(const qb_msf_contact& contact, const Rect& domain) {
    const bool alongU = contact.direction == 1;
    const Interval whole = alongU ? domain.u : domain.v;
    // Limits beyond the domain are cut back: on [0, 1], -2 and 0.5 become 0 and 0.5. Limits of 2
    // and 3 both become 1, which leaves no length and gives an empty spline, and so no trace.
    const Interval range{whole.clamp(contact.start), whole.clamp(contact.end)};
    if (!(range.length() > 0) || !std::isfinite(contact.isoValue)) return {};
    const auto at = [&](double t) { return alongU ? Vec3{t, contact.isoValue, 0} : Vec3{contact.isoValue, t, 0}; };
    return line(at(range.lo), at(range.hi), range, 2);
}

}  // namespace

std::optional<qb_msf_contact> recordOf(const skVom::Contact* contact) {
    if (const auto* free = dynamic_cast<const skVom::CurveContact*>(contact))
        return qb_msf_contact{.kind = qb_msf_contact::kCurve, .curve = free->spline().get()};
    if (const auto* laid = dynamic_cast<const skVom::CurveOnSurfaceContact*>(contact))
        return qb_msf_contact{
            .kind = qb_msf_contact::kCurveOnSurface, .cos = laid->cos().get(), .support = supportOf(*laid)};
    if (const auto* iso = dynamic_cast<const skVom::SurfaceContact*>(contact)) return parameterLineRecord(*iso);
    return std::nullopt;
}

nk_surface* surfaceOf(nk_ob* surfaceOrFace) {
    switch (nk_id_object(surfaceOrFace)) {
        case NK_ID_SURFACE:
            return static_cast<nk_surface*>(surfaceOrFace);
        case NK_ID_FACE:
            return static_cast<nk_face*>(surfaceOrFace)->surface;
        default:
            return nullptr;
    }
}

CurvePoint imageOn(const Surface& surface, const CurvePoint& uv) {
    Vec2 at = uv.point.xy();
    // A curve may run past the seam of a periodic surface, so its parameters are wrapped before
    // the spans are looked up.
    for (const Direction d : {Direction::U, Direction::V})
        if (surface.form(d) == NK_PERIODIC) at[d] = surface.basis(d).domain().wrap(at[d]);
    const int spanU = surface.u.findSpan(at.x), spanV = surface.v.findSpan(at.y);
    const Vec2 d1 = uv.d1.xy(), d2 = uv.d2.xy();
    const SurfacePoint p = surface.evaluateSpan(spanU, spanV, at, 2);
    // The chain rule for a curve within a surface. The third derivative still lacks the surface's
    // own third derivative along d1, which is added at the end.
    CurvePoint image{p.point, firstDerivative(p, d1), secondDerivative(p, d1, d1) + firstDerivative(p, d2),
                     3 * secondDerivative(p, d1, d2) + firstDerivative(p, uv.d3.xy())};

    // Surfaces have two derivatives; the third is a central difference of one span's polynomial.
    const double spansPerUnit =
        std::abs(d1.x) / surface.u.range(spanU).length() + std::abs(d1.y) / surface.v.range(spanV).length();
    // Zero when the curve stands still in the parameters. The lacking term is cubic in d1, so it
    // vanishes as well.
    if (!(spansPerUnit > 0)) return image;
    // Moves 1e-5 of a span in all, whatever the scale: with d1 = (2, 0) and a u span of length 0.5
    // there are 4 spans per unit, and the step is 2.5e-6.
    const double step = 1e-5 / spansPerUnit;
    const auto bend = [&](double t) {
        // Keeps to the spans found above even if the step leaves them, since the second derivative
        // may jump at a knot and spoil the difference.
        return secondDerivative(surface.evaluateSpan(spanU, spanV, at + t * d1, 2), d1, d1);
    };
    image.d3 += (bend(step) - bend(-step)) / (2 * step);
    return image;
}

std::optional<ContactTrace> ContactTrace::of(const qb_msf_contact& contact) {
    ContactTrace trace;
    if (contact.kind == qb_msf_contact::kCurve) {
        trace.mCurve = flatten(contact.curve);
    } else {
        trace.mSurface = flatten(surfaceOf(contact.support));
        if (!trace.mSurface->valid()) return std::nullopt;
        trace.mCurve = contact.kind == qb_msf_contact::kSurface ? parameterLine(contact, trace.mSurface->domain())
                                                                : flatten(contact.cos);
    }
    if (!trace.mCurve.valid()) return std::nullopt;
    return trace;
}

std::optional<ContactTrace> ContactTrace::of(const skVom::Contact* contact) {
    const auto record = recordOf(contact);
    return record ? of(*record) : std::nullopt;
}

Vec3 ContactTrace::point(double t) const { return mSurface ? mSurface->point(uv(t)) : mCurve.point(t); }

CurvePoint ContactTrace::evaluate(double t) const {
    const CurvePoint own = mCurve.evaluate(t, 3);
    return mSurface ? imageOn(*mSurface, own) : own;
}

double ContactTrace::closest(const Vec3& target) const {
    if (!mSurface) return closestPoint(mCurve, target).t;
    // The image in space is known only point by point, so a spline is fitted to it over the same
    // domain, and the parameter found on the spline holds for the trace. If the fit fails, the
    // start of the domain is returned.
    const FitLayout layout{.domain = domain(), .degree = 5, .spans = 4, .breaks = mCurve.basis.kinks()};
    const auto image = fitCurve([this](double t) { return point(t); }, {layout, 1e-9 * mSurface->box().diagonal()});
    return image ? closestPoint(image->spline, target).t : domain().lo;
}

// Needs a surface, as does the method below. The curve is straight in the parameters, so its
// higher derivatives come from the surface's shape alone.
CurvePoint ContactTrace::crossing(double t, const Vec3& direction) const {
    const Vec2 at = uv(t);
    return imageOn(*mSurface, {inSpace(at), inSpace(parameterStep(mSurface->evaluate(at, 1), direction)), {}, {}});
}

Vec3 ContactTrace::rightward(double t) const {
    // The tangent in space crossed with the normal lies in the tangent plane, at right angles to
    // the curve.
    return normalized(cross(firstDerivative(mSurface->evaluate(uv(t), 1), mCurve.tangent(t).xy()), normal(t)));
}

}  // namespace defn
