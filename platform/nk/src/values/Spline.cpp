/*
 * Stores a spline curve of any dimension and evaluates it. Rational coefficients are kept
 * premultiplied, each point followed by its weight. Evaluation wraps the parameter according to
 * the form, looks up the span and hands the coefficients of that span to the shared evaluator, at
 * most three coordinates at a time.
 */
#include <nk/Spline.h>

#include "eval/de_boor.h"

namespace nk {
namespace {

CurvePoint evaluateFrom(const Spline& spline, int span, double t, int order, int offset) {
    // The cursor starts at the first of the degree + 1 points that shape this span; offset selects
    // which coordinates are read.
    const ArrayCursor cursor{spline.coef(span - spline.degree()), static_cast<std::size_t>(spline.stride()), 0};
    const CvLayout layout{spline.dim, spline.rational ? NK_PREMULTIPLIED : NK_POLYNOMIAL, offset};
    return evaluateCurveSpan({spline.basis.knots.data() + span, spline.degree(), t}, cursor, layout, order);
}

}  // namespace

Spline::Spline(Basis basisIn, int dimIn, bool rationalIn)
    : basis(std::move(basisIn)), dim(dimIn), rational(rationalIn) {
    // An unusable shape leaves the coefficients empty, which valid() reports.
    if (dim < 1 || count() < 1) return;
    coefs.resize(static_cast<std::size_t>(count()) * stride());
    for (int i = 0; rational && i < count(); ++i) coef(i)[dim] = 1;
}

Spline::Spline(Basis basisIn, std::span<const Vec3> points, std::span<const double> weights, int dimIn)
    : Spline(std::move(basisIn), dimIn, !weights.empty()) {
    // A count that does not fit clears the coefficients, so the spline is invalid instead of
    // partly filled.
    if (coefs.size() != points.size() * stride() || (rational && weights.size() != points.size())) {
        coefs.clear();
        return;
    }
    for (int i = 0; i < count(); ++i) {
        // The weight is stored first so that it is already in place when setCv writes the point.
        if (rational) coef(i)[dim] = weights[i];
        setCv(i, points[i]);
    }
}

bool Spline::valid() const {
    return dim >= 1 && basis.valid() && coefs.size() == static_cast<std::size_t>(count()) * stride();
}

// Bounds the control points, hence also the curve as long as the weights are positive; it need not
// be tight.
Box Spline::box() const {
    Box hull;
    for (int i = 0; i < count(); ++i) hull.add(cv(i));
    return hull;
}

CurvePoint Spline::evaluate(double t, int order, Limit limit) const {
    t = wrapped(t, domain(), form);
    return evaluateSpan(basis.findSpan(t, limit), t, order);
}

CurvePoint Spline::evaluateSpan(int span, double t, int order) const { return evaluateFrom(*this, span, t, order, 0); }

// Writes derivative k of coordinate c to out[k * dim + c]. For dimension 5 the second pass starts
// at offset 3 and has room for two values.
void Spline::evaluateAll(double t, int order, double* out, Limit limit) const {
    t = wrapped(t, domain(), form);
    const int span = basis.findSpan(t, limit);
    for (int offset = 0; offset < dim; offset += 3) {
        const CurvePoint p = evaluateFrom(*this, span, t, order, offset);
        const Vec3 derivatives[] = {p.point, p.d1, p.d2, p.d3};
        for (int k = 0; k <= std::min(order, kMaxDerivative); ++k)
            derivatives[k].store(out + k * dim + offset, dim - offset);
    }
}

// Still finds a direction where the first derivative vanishes, by falling back on higher
// derivatives and finally on a chord.
Vec3 Spline::tangent(double t, Limit limit) const {
    t = wrapped(t, domain(), form);
    const int span = basis.findSpan(t, limit);
    const Interval range = basis.range(span);
    const CurvePoint p = evaluateSpan(span, t, kMaxDerivative);

    // Taylor terms over the span's length; the first that stands out from the rest gives the direction.
    const double h = range.length();
    const bool arriving = t == range.hi || (limit == Limit::FromLeft && t > range.lo);
    // Arriving at t, the direction is p(t) - p(t - h) = h p' - h² p''/2 + h³ p'''/6, so only the
    // second term changes sign.
    const Vec3 terms[] = {h * p.d1, (arriving ? -h : h) * h * p.d2, h * h * h * p.d3};
    // The last part scales with the position, because rounding in the derivatives grows with the
    // distance from the origin.
    const double noise = 1e-9 * std::max({norm(terms[0]), norm(terms[1]), norm(terms[2])}) + 1e-14 * norm(p.point);
    for (const Vec3& term : terms)
        if (norm(term) > noise) return normalized(term);
    // No derivative stands out, so the chord to the far end of the span gives the direction, taken
    // in the sense of travel.
    return normalized(arriving ? p.point - evaluateSpan(span, range.lo, 0).point
                               : evaluateSpan(span, range.hi, 0).point - p.point);
}

}  // namespace nk
