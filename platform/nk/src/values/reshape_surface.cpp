/*
 * Edits surfaces by treating them as curves: seen along one direction, a whole line of control
 * points across it acts as one point of high dimension. asCurve makes that view, a spline function
 * edits it, and asSurface turns the result back. Coefficients are stored with u running fastest,
 * so V can use them as they are while U needs a transposition each way. Other functions here take
 * out patches and isocurves, or stack curves into a surface.
 */
#include <nk/reshape.h>
#include <nk/vector_ops.h>

#include "values/blocks.h"

namespace nk {
namespace {

// An invalid surface or a failed edit gives an empty surface, so edits can be chained without a
// check in between.
template <class Edit>
Surface edited(const Surface& surface, Direction direction, Edit edit) {
    return surface.valid() ? asSurface(edit(asCurve(surface, direction)), direction, surface) : Surface{};
}

}  // namespace

Spline asCurve(const Surface& surface, Direction direction) {
    Spline curve;
    curve.basis = surface.basis(direction);
    // A line of 4 rational points in 3D, with a stride of 4, becomes one point of dimension 16.
    // Weights count as ordinary coordinates here, which works because the edits are linear in the
    // stored numbers.
    curve.dim = surface.basis(other(direction)).count() * surface.stride();
    curve.form = surface.form(direction);
    curve.coefs = direction == Direction::V ? surface.coefs
                                            : transposedBlocks(surface.coefs, surface.u.count(), surface.stride());
    return curve;
}

// `like` supplies what the curve view lost: the dimension, the rationality, and the basis and form
// across. It must have the same layout across as the surface the curve came from.
Surface asSurface(const Spline& curve, Direction direction, const Surface& like) {
    if (!curve.valid()) return {};
    const Direction across = other(direction);
    Surface surface;
    surface.dim = like.dim;
    surface.rational = like.rational;
    surface.basis(direction) = curve.basis;
    surface.form(direction) = curve.form;
    surface.basis(across) = like.basis(across);
    surface.form(across) = like.form(across);
    // In the U view v runs fastest, so the blocks are transposed by the count in v to undo
    // asCurve.
    surface.coefs =
        direction == Direction::V ? curve.coefs : transposedBlocks(curve.coefs, like.v.count(), like.stride());
    return surface;
}

Surface refined(const Surface& surface, Direction direction, std::span<const double> knots) {
    return edited(surface, direction, [&](const Spline& curve) { return refined(curve, knots); });
}

Surface restricted(const Surface& surface, Direction direction, Interval range) {
    return edited(surface, direction, [&](const Spline& curve) { return restricted(curve, range); });
}

Surface restricted(const Surface& surface, const Rect& range) {
    return restricted(restricted(surface, Direction::V, range.v), Direction::U, range.u);
}

Surface clamped(const Surface& surface, Direction direction) {
    return edited(surface, direction, [](const Spline& curve) { return clamped(curve); });
}

Surface clamped(const Surface& surface) { return clamped(clamped(surface, Direction::V), Direction::U); }

Surface elevated(const Surface& surface, Direction direction, int degree) {
    return edited(surface, direction, [&](const Spline& curve) { return elevated(curve, degree); });
}

Surface reversed(const Surface& surface, Direction direction) {
    return edited(surface, direction, [](const Spline& curve) { return reversed(curve); });
}

Surface transposed(const Surface& surface) {
    Surface result = surface;
    std::swap(result.u, result.v);
    std::swap(result.formU, result.formV);
    result.coefs = transposedBlocks(surface.coefs, surface.u.count(), surface.stride());
    return result;
}

Surface madeRational(const Surface& surface) {
    if (surface.rational) return surface;
    Surface result(surface.u, surface.v, surface.dim, true);
    result.formU = surface.formU;
    result.formV = surface.formV;
    // Only the coordinates are copied; the weights stay as the constructor set them.
    for (int j = 0; j < surface.v.count(); ++j)
        for (int i = 0; i < surface.u.count(); ++i) nk_V_copy(surface.coef(i, j), result.coef(i, j), surface.dim);
    return result;
}

// Copies only the knots and points that bear on one patch, so the cost does not grow with the
// surface. For degree 3 and span 5 these are knots 2 to 9 and points 2 to 5.
Surface bezierPatch(const Surface& surface, int spanU, int spanV) {
    const auto around = [](const Basis& basis, int span) {
        const auto start = basis.knots.begin() + span - basis.degree;
        return Basis{basis.degree, {start, start + 2 * basis.degree + 2}};
    };
    Surface local(around(surface.u, spanU), around(surface.v, spanV), surface.dim, surface.rational);
    for (int j = 0; j <= surface.v.degree; ++j)
        nk_V_copy(surface.coef(spanU - surface.u.degree, spanV - surface.v.degree + j), local.coef(0, j),
                  local.u.count() * local.stride());
    // A span between knots of full multiplicity, as on a patch of one span, is a Bezier patch already.
    if (!local.u.isClamped() || !local.v.isClamped() || !local.valid()) return clamped(local);
    // The points are already right, so setting the outermost knots to the domain's ends is enough
    // and the general clamping is skipped.
    for (Basis* basis : {&local.u, &local.v}) {
        const Interval domain = basis->domain();
        basis->knots.front() = domain.lo;
        basis->knots.back() = domain.hi;
    }
    return local;
}

Spline isocurve(const Surface& surface, Direction fixed, double value) {
    const Basis& across = surface.basis(fixed);
    // Only a periodic direction wraps the value back into its domain.
    if (surface.form(fixed) == NK_PERIODIC) value = across.domain().wrap(value);
    const int span = across.findSpan(value);
    BasisValues weights;
    across.evaluate(span, value, 0, weights);

    Spline curve(surface.basis(other(fixed)), surface.dim, surface.rational);
    curve.form = surface.form(other(fixed));
    // The weights must start from zero as well, since each point below is built up as a sum.
    std::fill(curve.coefs.begin(), curve.coefs.end(), 0.0);
    for (int i = 0; i < curve.count(); ++i) {
        // Each point blends the degree + 1 lines that bear on the span. Weights are blended along
        // with coordinates, so rational surfaces need no division.
        for (int k = 0; k <= across.degree; ++k) {
            const int line = span - across.degree + k;
            nk_V_peq(curve.coef(i), weights[0][k],
                     fixed == Direction::U ? surface.coef(line, i) : surface.coef(i, line), curve.stride());
        }
    }
    return curve;
}

// U sides hold u fixed and therefore run along v. A side that is none of the three named constants
// is taken as the upper end of v.
Spline sideCurve(const Surface& surface, int side) {
    const Direction fixed = side == NK_SIDE_UMIN || side == NK_SIDE_UMAX ? Direction::U : Direction::V;
    const Interval range = surface.basis(fixed).domain();
    return isocurve(surface, fixed, side == NK_SIDE_UMIN || side == NK_SIDE_VMIN ? range.lo : range.hi);
}

// The rows run along u and must share the first one's basis; only their coefficient counts are
// compared. `across` needs one basis function per row.
Surface fromRows(std::span<const Spline> rows, Basis across) {
    if (rows.empty()) return {};
    const Spline& first = rows.front();
    Surface surface(first.basis, std::move(across), first.dim, first.rational);
    surface.formU = first.form;
    surface.coefs.clear();
    for (const Spline& row : rows) {
        if (row.coefs.size() != first.coefs.size()) return {};
        surface.coefs.insert(surface.coefs.end(), row.coefs.begin(), row.coefs.end());
        // The lowest form wins, so a single open row makes the surface open in u.
        surface.formU = std::min(surface.formU, row.form);
    }
    return surface;
}

}  // namespace nk
