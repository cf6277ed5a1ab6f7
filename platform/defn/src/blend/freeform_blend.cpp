/*
 * Builds a spline that joins two contacts, each a free curve or a curve on a surface. The entry
 * point turns both records into traces, picks a parameter on each and takes the chord between the
 * two points as the measure of direction and size. Each end is worked out as if the blend set out
 * from it along the chord, and the second is then reversed, so that both run from the first
 * contact to the second.
 */
#include <defn/blend_curves.h>

#include <defn/hermite.h>
#include <nk/flatten.h>
#include <nk/tangent_plane.h>
#include <nk/tolerances.h>

using namespace nk;
using namespace defn;

namespace {

/// The curve that a blend continues at `t`, running either way.
CurvePoint leadingCurve(const ContactTrace& contact, double t, qb_msf_end_shape shape, const Vec3& chord) {
    if (!contact.surface()) return contact.evaluate(t);
    const auto straight = [&](Vec2 direction) {
        return imageOn(*contact.surface(), {inSpace(contact.uv(t)), inSpace(direction), {}, {}});
    };
    switch (shape) {
        case QB_END_CHORD: {
            // A chord that runs along the normal has no direction within the tangent plane, so the
            // step across the contact stands in for it.
            const bool upright = norm(cross(chord, contact.normal(t))) <= 1e-9 * norm(chord);
            return contact.crossing(t, upright ? contact.rightward(t) : chord);
        }
        case QB_END_ACROSS:
            return contact.crossing(t, contact.rightward(t));
        case QB_END_ALONG_U:
            return straight({1, 0});
        case QB_END_ALONG_V:
            return straight({0, 1});
        default:
            return contact.evaluate(t);
    }
}

/// Positive when the curve runs away from the middle of the contact's geometry.
double outwardness(const ContactTrace& contact, double t, const CurvePoint& curve) {
    const Surface* surface = contact.surface();
    if (!surface) return t - contact.domain().mid();
    const Rect domain = surface->domain();
    const Vec2 offset = contact.uv(t) - domain.mid();
    // Offset and step are both taken relative to the size of the domain, hence the squares below,
    // so that a long range in u does not outweigh a short one in v. With a u length of 10, an
    // offset of 4 and a step of 1 count 0.04.
    const Vec2 step = parameterStep(surface->evaluate(contact.uv(t), 1), curve.d1);
    return offset.x * step.x / std::pow(domain.u.length(), 2) + offset.y * step.y / std::pow(domain.v.length(), 2);
}

struct EndRequest {
    const ContactTrace& contact;
    double t;
    int order;
    qb_msf_end_shape shape;
    double magnitude;
};

/// The end of a blend that sets out from here along `chord`.
BlendEnd departure(const EndRequest& end, const Vec3& chord) {
    CurvePoint curve = leadingCurve(end.contact, end.t, end.shape, chord);
    // At a doubled control point a curve still has a tangent, though no curvature.
    if (end.order == 1 && !end.contact.surface()) curve.d1 = end.contact.curve().tangent(end.t);
    double heading = dot(normalized(curve.d1), normalized(chord));
    // Neither way leads towards the other end in a U-turn.
    if (std::abs(heading) < 1e-9) heading = outwardness(end.contact, end.t, curve);
    // A negative magnitude turns the end round once more: with a heading of -0.8 and a magnitude
    // of -2 the curve stays as it is, and the end gets twice the chord's length.
    const bool turned = (heading < 0) != (end.magnitude < 0);
    return {turned ? backwards(curve) : curve, end.order, std::abs(end.magnitude) * norm(chord)};
}

}  // namespace

int qb_msf_freeform_blend_crv(const qb_msf_contact* a, const qb_msf_contact* b, double parameterA, double* parameterB,
                              const qb_msf_blend_data* data, nk_spline** result) {
    if (!a || !b || !parameterB || !data || !result) return QB_CURVE_BAD_INPUT;
    const auto first = ContactTrace::of(*a), second = ContactTrace::of(*b);
    constexpr Interval kFractions{0, 1};
    if (!first || !second || std::isnan(parameterA)) return QB_CURVE_BAD_INPUT;

    const double tA = first->domain().at(kFractions.clamp(parameterA));
    // Symmetry wins over projection: B then takes A's fraction and the caller's value is ignored.
    double fractionB = kFractions.clamp(data->symmetric ? parameterA : *parameterB);
    if (data->projectB && !data->symmetric) fractionB = second->domain().fractionOf(second->closest(first->point(tA)));
    if (std::isnan(fractionB)) return QB_CURVE_BAD_INPUT;
    const double tB = second->domain().at(fractionB);
    const Vec3 chord = second->point(tB) - first->point(tA);
    // Written as a negation so that a NaN length fails too. Past this point the chord has a
    // direction, which both departures need.
    if (!(norm(chord) > NK_tol_dist)) return QB_CURVE_NO_FIT;

    const auto magnitude = [&](double own) {
        if (data->magnitudeCode == QB_USE_MAGNITUDES) return own;
        return data->blendValueCode == QB_USE_BLEND_VALUE ? data->blendValue : 1;
    };
    const qb_msf_end_shape shapeB = data->symmetric ? data->shapeA : data->shapeB;
    const BlendEnd start = departure({*first, tA, data->continuityA, data->shapeA, magnitude(data->magnitudeA)}, chord);
    BlendEnd end = departure({*second, tB, data->continuityB, shapeB, magnitude(data->magnitudeB)}, -chord);
    end.curve = backwards(end.curve);
    *result = toRecord(blendCurve(start, end));
    // On failure the caller's parameterB is left alone; on success it receives the fraction in
    // use, clamped or projected.
    if (!*result) return QB_CURVE_NO_FIT;
    *parameterB = fractionB;
    return QB_CURVE_BUILT;
}
