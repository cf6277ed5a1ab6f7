/*
 * Stores a tensor product surface and evaluates it, with u running fastest through the
 * coefficients and rational points premultiplied by the weight that follows them. As for curves,
 * evaluation wraps each parameter by its own form, finds both spans and passes on the control
 * points that belong to them.
 */
#include <nk/Surface.h>

#include "eval/de_boor.h"

namespace nk {

Surface::Surface(Basis uIn, Basis vIn, int dimIn, bool rationalIn)
    : u(std::move(uIn)), v(std::move(vIn)), dim(dimIn), rational(rationalIn) {
    if (dim < 1 || u.count() < 1 || v.count() < 1) return;
    // The offset of the row after the last one is the size of the whole array.
    coefs.resize(offsetOf(0, v.count()));
    for (std::size_t at = dim; rational && at < coefs.size(); at += stride()) coefs[at] = 1;
}

Surface::Surface(Basis uIn, Basis vIn, std::span<const Vec3> points, std::span<const double> weights)
    : Surface(std::move(uIn), std::move(vIn), 3, !weights.empty()) {
    // Points and weights have to match the bases in number; otherwise the surface is left without
    // coefficients and so invalid.
    if (coefs.size() != points.size() * stride() || (rational && weights.size() != points.size())) {
        coefs.clear();
        return;
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        double* target = coefs.data() + k * stride();
        if (rational) target[dim] = weights[k];
        (rational ? weights[k] * points[k] : points[k]).store(target);
    }
}

bool Surface::valid() const { return dim >= 1 && u.valid() && v.valid() && coefs.size() == offsetOf(0, v.count()); }

Box Surface::box() const {
    Box hull;
    for (int j = 0; j < v.count(); ++j)
        for (int i = 0; i < u.count(); ++i) hull.add(cv(i, j));
    return hull;
}

// Bounds one patch by the control points that shape it, 16 of them for degree 3 in both
// directions. This contains the patch if the weights are positive.
Box Surface::spanBox(int spanU, int spanV) const {
    Box hull;
    for (int j = spanV - v.degree; j <= spanV; ++j)
        for (int i = spanU - u.degree; i <= spanU; ++i) hull.add(cv(i, j));
    return hull;
}

SurfacePoint Surface::evaluate(Vec2 uv, int order) const {
    uv = {wrapped(uv.x, u.domain(), formU), wrapped(uv.y, v.domain(), formV)};
    return evaluateSpan(u.findSpan(uv.x), v.findSpan(uv.y), uv, order);
}

SurfacePoint Surface::evaluateSpan(int spanU, int spanV, Vec2 uv, int order) const {
    // Starts at the lowest control point of the patch; the two offsets are the steps to the next
    // point in u and in v.
    const ArrayCursor cursor{coef(spanU - u.degree, spanV - v.degree), offsetOf(1, 0), offsetOf(0, 1)};
    return evaluateSurfaceSpan({u.knots.data() + spanU, u.degree, uv.x}, {v.knots.data() + spanV, v.degree, uv.y},
                               cursor, {dim, rational ? NK_PREMULTIPLIED : NK_POLYNOMIAL}, order);
}

Vec3 Surface::normal(Vec2 uv) const {
    // Passes an evaluator instead of one computed point, so that limitNormal can choose the places
    // and orders it needs.
    return limitNormal([this](Vec2 where, int order) { return evaluate(where, order); }, uv, domain());
}

}  // namespace nk
