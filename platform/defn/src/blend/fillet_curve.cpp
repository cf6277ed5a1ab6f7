/*
 * Builds the fillet curve between two kernel curves from either a radius or a size to reach, which
 * is the chord or the distance from the cut-off corner to the curve's middle. `CurveCorner` finds
 * the contacts of a circle, and `filletSection` draws the curve between them. For a size,
 * `withSize` repeats both steps with changing radii. The contacts finally tell which part of each
 * curve remains.
 */
#include <defn/blend_curves.h>

#include "blend/CurveCorner.h"

#include <defn/fillet_section.h>
#include <nk/flatten.h>
#include <nk/reshape.h>

using namespace nk;
using namespace defn;

namespace {

struct Fillet {
    CircleContacts contacts;
    Spline curve;
};

/// The fillets of one corner and one shape, at any size.
struct FilletFamily {
    CurveCorner corner;
    SectionShape shape;
    double formFactor;

    std::optional<Fillet> withRadius(double radius) const {
        const std::optional<CircleContacts> contacts = corner.touch(radius);
        if (!contacts) return std::nullopt;
        SectionShape sized = shape;
        sized.centreRadius = formFactor * radius;
        // Radius 5 gives 5e-5; from radius 10 on the tolerance stays at 1e-4.
        sized.arcTolerance = std::min(1e-5 * radius, 1e-4);
        Spline curve = filletSection(contacts->ends[0], contacts->ends[1], sized);
        if (!curve.valid()) return std::nullopt;
        return Fillet{*contacts, std::move(curve)};
    }

    double sizeOf(const Fillet& fillet, int sizeCode) const {
        if (sizeCode == QB_SIZE_CHORD) return distance(fillet.curve.startPoint(), fillet.curve.endPoint());
        const std::optional<Vec3> apex = corner.apex(fillet.contacts);
        // Without an apex the size counts as infinite, which `withSize` takes as too large a
        // radius.
        return apex ? distance(*apex, fillet.curve.point(0.5)) : kInfinity;
    }

    /// The secant method from the corner itself, kept between the radii known to be too small and too large.
    std::optional<Fillet> withSize(int sizeCode, double size) const {
        Interval bracket{0, kInfinity};
        // The first secant runs from radius 0 with size 0. For a chord of 2 across a right angle
        // between lines, a circular fillet of radius 1 reaches 1.414, so the next radius is 1 +
        // 0.586 / 1.414 = 1.414, which fits.
        double radius = size / 2, lastRadius = 0, lastSize = 0;
        for (int step = 0; step < 60; ++step) {
            std::optional<Fillet> fillet = withRadius(radius);
            const double reached = fillet ? sizeOf(*fillet, sizeCode) : kInfinity;
            if (std::abs(reached - size) <= 1e-8 * size) return fillet;
            (reached < size ? bracket.lo : bracket.hi) = radius;
            // Stands for no proposal: it fails the test against the bracket below, which then
            // halves the bracket or, while that has no upper end, doubles the radius.
            double next = bracket.hi;
            if (std::isfinite(reached)) {
                next = radius + (size - reached) * (radius - lastRadius) / (reached - lastSize);
                lastRadius = radius;
                lastSize = reached;
            }
            radius = next > bracket.lo && next < bracket.hi ? next : std::min(bracket.mid(), 2 * radius);
        }
        return std::nullopt;
    }
};

bool isPositive(double value) { return value > 0 && std::isfinite(value); }

void reportSide(const Spline& curve, double t, bool keepsLower, double* trimRange, double* contact) {
    if (trimRange) {
        // A contact on an extension widens the range: on [0, 1] with t = 1.2, the lower part
        // becomes 0 to 1.2.
        trimRange[0] = keepsLower ? std::min(curve.domain().lo, t) : t;
        trimRange[1] = keepsLower ? t : std::max(curve.domain().hi, t);
    }
    if (contact) *contact = t;
}

}  // namespace

int qb_msf_fillet_crv(const nk_spline* a, const nk_spline* b, const double* planeNormal, double startA, double startB,
                      int sizeCode, int order, int shapeCode, int circular, int, int degree, int parameterCode,
                      double tangentOffset, double alternateSize, double centreRadius, double formFactor,
                      double endShapeA, double endShapeB, nk_spline** result, double* trimRangeA, double* trimRangeB,
                      double* contactA, double* contactB) {
    const bool byRadius = sizeCode == QB_SIZE_RADIUS;
    // The centre radius is the form factor times the tangent offset, so two of them give the
    // third: 3 and 0.6 give an offset of 5.
    if (byRadius && parameterCode == QB_CENTRE_AND_FORM) tangentOffset = centreRadius / formFactor;
    if (byRadius && parameterCode == QB_BOTH_RADII) formFactor = centreRadius / tangentOffset;
    if (shapeCode != QB_SHAPED_ENDS) endShapeA = endShapeB = 1;
    const std::array curves{flatten(a), flatten(b)};
    const Vec3 normal = planeNormal ? Vec3::load(planeNormal) : Vec3{};
    // A given normal of zero length is refused here, since `CurveCorner` would read it as none
    // given.
    if (!result || !curves[0].valid() || !curves[1].valid() || !isPositive(byRadius ? tangentOffset : alternateSize) ||
        !(circular || isPositive(formFactor)) || (planeNormal && !isPositive(norm(normal))) || !isPositive(endShapeA) ||
        !isPositive(endShapeB) || std::isnan(startA + startB) || degree > NK_MAX_DEGREE)
        return QB_CURVE_BAD_INPUT;

    const FilletFamily family{
        CurveCorner(curves, {startA, startB}, normal),
        {.order = order, .circular = circular != 0, .degree = degree, .startShape = endShapeA, .endShape = endShapeB},
        formFactor};
    const auto fillet = byRadius ? family.withRadius(tangentOffset) : family.withSize(sizeCode, alternateSize);
    if (!fillet) return QB_CURVE_NO_FIT;
    *result = toRecord(withDimension(fillet->curve, std::min(std::max(a->dim, b->dim), 3)));
    // The fillet leaves the first curve and joins the second, so growing parameters keep the lower
    // part of the first but the upper part of the second.
    reportSide(curves[0], fillet->contacts.t[0], fillet->contacts.sense[0] > 0, trimRangeA, contactA);
    reportSide(curves[1], fillet->contacts.t[1], fillet->contacts.sense[1] < 0, trimRangeB, contactB);
    return QB_CURVE_BUILT;
}
