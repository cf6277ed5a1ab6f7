/*
 * Builds cubic splines through given points, and surfaces through given section curves. Parameters
 * come from the caller or from the spacing of the points; the derivatives at the points are then
 * solved for, and the control points follow from points and derivatives. A surface uses the same
 * path, with each whole section taken as one wide point. The record functions at the end copy a
 * linked list of points into a flat array first. Input that cannot be interpolated gives an empty
 * result.
 */
#include <nk/flatten.h>
#include <nk/interpolate.h>
#include <nk/knots.h>
#include <nk/reshape.h>

#include "approximate/PointSystem.h"
#include "status.h"
#include "values/blocks.h"

namespace nk {
namespace {

/// The cubic through points is found from its first derivatives at them, for which continuity of the second
/// derivative gives a symmetric tridiagonal system.
class CubicInterpolation {
public:
    CubicInterpolation(std::span<const double> parameters, std::span<const double> points, int dim, bool periodic)
        : mParameters(parameters),
          mPoints(points),
          mDim(dim),
          mSpans(static_cast<int>(parameters.size()) - 1),
          mDistinct(periodic ? mSpans : mSpans + 1),
          mDerivatives(mDistinct, dim) {}

    static bool accepts(std::span<const double> parameters, std::span<const double> points, int dim) {
        // Written as a negation so that a NaN parameter is refused along with equal or falling
        // ones; every later division by a step relies on this.
        const auto stalls = [](double a, double b) { return !(a < b); };
        return dim >= 1 && parameters.size() >= 2 && points.size() == parameters.size() * dim &&
               std::adjacent_find(parameters.begin(), parameters.end(), stalls) == parameters.end();
    }

    Spline open(EndCondition start, EndCondition end) {
        // With one span, two parabolic ends both give d0 + d1 = 2 * slope, which has no single
        // solution. A natural start adds 2 * d0 + d1 = 3 * slope, and the result is the straight
        // line.
        if (mSpans == 1 && start.kind == NK_END_PARABOLIC && end.kind == NK_END_PARABOLIC) start.kind = NK_END_NATURAL;
        holdEnd(start, 0, 0, 1);
        holdEnd(end, mSpans, mSpans - 1, mSpans - 2);
        // The span's own terms give 2 * d0 + d1 = 3 * slope, the natural end. Taking away d0 and
        // one slope leaves d0 + d1 = 2 * slope, which makes the second derivative constant over
        // the end span.
        if (start.kind == NK_END_PARABOLIC) addTerms(0, 0, 0, -1, -1);
        if (end.kind == NK_END_PARABOLIC) addTerms(mSpans - 1, mSpans, mSpans, -1, -1);
        if (!solve()) return {};

        Spline spline(Basis::clamped(3, mParameters), mDim);
        nk_V_copy(point(0), spline.coef(0), mDim);
        nk_V_copy(point(mSpans), spline.coef(mSpans + 2), mDim);
        // The missing span beyond either end counts as a step of 0, as the repeated end knots do.
        // Two points give four control points: the points themselves and one inner one from each.
        for (int i = 0; i <= mSpans; ++i)
            controlPoint(i, i > 0 ? step(i - 1) : 0, i < mSpans ? step(i) : 0, spline.coef(i + 1));
        return spline;
    }

    Spline periodic() {
        if (!solve()) return {};
        Spline spline(Basis::periodic(3, mParameters), mDim);
        spline.form = NK_PERIODIC;
        for (int j = 0; j < spline.count(); ++j) {
            // Control point `j` belongs to point `j - 1`, wrapped: with 4 spans, j = 0 takes point
            // 3 and j = 1 takes point 0.
            const int i = (j + mSpans - 1) % mSpans;
            controlPoint(i, step((i + mSpans - 1) % mSpans), step(i), spline.coef(j));
        }
        return spline;
    }

private:
    // On a periodic curve the index of the closing point wraps to point 0, so the closing point's
    // own values are not read.
    const double* point(int i) const { return mPoints.data() + static_cast<std::size_t>(i % mDistinct) * mDim; }
    double step(int span) const { return mParameters[span + 1] - mParameters[span]; }

    std::vector<double> slope(int span) const {
        std::vector<double> result(mDim);
        nk_V_AmB(point(span + 1), point(span), result.data(), mDim);
        nk_V_aA(1 / step(span), result.data(), result.data(), mDim);
        return result;
    }

    // Fixes the derivative at an end unless the kind leaves it to the equations. A given end
    // without a derivative falls through to the estimate.
    void holdEnd(const EndCondition& condition, int index, int span, int neighbour) {
        if (condition.kind == NK_END_NATURAL || condition.kind == NK_END_PARABOLIC) return;
        if (condition.kind == NK_END_GIVEN && condition.derivative)
            return mDerivatives.hold(index, condition.derivative);
        std::vector<double> estimate = slope(span);
        if (mSpans > 1) {
            // The estimate is the end derivative of the parabola through the nearest three points.
            // Values 0, 1, 4 at 0, 1, 2 have slopes 1 and 3, so share = 0.5 and the result is 1.5
            // * 1 - 0.5 * 3 = 0. With one span the chord's slope stands.
            const double share = step(span) / (step(span) + step(neighbour));
            nk_V_aApbB(1 + share, estimate.data(), -share, slope(neighbour).data(), estimate.data(), mDim);
        }
        mDerivatives.hold(index, estimate.data());
    }

    /// Adds `left` times derivative `j`, and `right` times the span's slope, to equation `i`, all over the span's step.
    void addTerms(int span, int i, int j, double left, double right) {
        // The remainders fold the closing point's equation onto that of point 0, which joins the
        // two ends of a periodic curve.
        mDerivatives.addLeft(i % mDistinct, j % mDistinct, left / step(span));
        if (right != 0) mDerivatives.addRight(i % mDistinct, right / step(span), slope(span).data());
    }

    bool solve() {
        // Each span adds its part to the equations of both its ends, so an inner point collects
        // from two spans. Steps of 1 with slopes 1 and 3 give d0 + 4 * d1 + d2 = 12 in the middle.
        for (int span = 0; span < mSpans; ++span) {
            for (const int end : {0, 1}) {
                addTerms(span, span + end, span + end, 2, 3);
                addTerms(span, span + end, span + 1 - end, 1, 0);
            }
        }
        return mDerivatives.solve();
    }

    /// The control point whose middle knot is that of point `i`, from the longer of the two spans beside it.
    void controlPoint(int i, double before, double after, double* out) {
        // The longer span is never zero, even at an open end where the other side is 0, so the
        // division below is sound.
        const bool forwards = after >= before;
        const int span = forwards ? i : (i + mSpans - 1) % mSpans;
        const double* derivative = mDerivatives.value(i);
        const double* far = mDerivatives.value(forwards ? (i + 1) % mDistinct : span);
        const std::vector<double> chord = slope(span);
        for (int k = 0; k < mDim; ++k) {
            const double second = (6 * chord[k] - 4 * derivative[k] - 2 * far[k]) / (forwards ? after : -before);
            // This is the cubic's blossom at the knots before, at and after the point. For t * t
            // at t = 0 with both steps 1, the second derivative is 2 and the control point is 0 +
            // 0 - 2 / 6 = -1/3.
            out[k] = point(i)[k] + (after - before) / 3 * derivative[k] - before * after / 6 * second;
        }
    }

    // These are views, so the caller's arrays must outlive the object.
    std::span<const double> mParameters, mPoints;
    // The order of declaration matters: `mDistinct` is initialised from `mSpans`, and
    // `mDerivatives` from `mDistinct`.
    int mDim, mSpans, mDistinct;
    PointSystem mDerivatives;
};

}  // namespace

// Values 0, 4, 5 in one dimension give 0, 4, 5 by chord, 0, 2, 3 by root chord and 0, 1, 2 when
// uniform. Any other spacing value acts as chord. Repeated points give equal parameters except
// when uniform, and the interpolation then refuses them.
std::vector<double> parametersOf(std::span<const double> points, int dim, int spacing) {
    if (dim < 1 || points.size() < static_cast<std::size_t>(dim)) return {};
    std::vector<double> parameters{0};
    for (std::size_t at = dim; at + dim <= points.size(); at += dim) {
        const double chord = nk_v_dist(&points[at - dim], &points[at], dim);
        parameters.push_back(parameters.back() + (spacing == NK_STEP_UNIFORM      ? 1
                                                  : spacing == NK_STEP_ROOT_CHORD ? std::sqrt(chord)
                                                                                  : chord));
    }
    return parameters;
}

Spline interpolateCubic(std::span<const double> parameters, std::span<const double> points, int dim, EndCondition start,
                        EndCondition end) {
    if (!CubicInterpolation::accepts(parameters, points, dim)) return {};
    return CubicInterpolation(parameters, points, dim, false).open(start, end);
}

Spline interpolatePeriodicCubic(std::span<const double> parameters, std::span<const double> points, int dim) {
    if (!CubicInterpolation::accepts(parameters, points, dim)) return {};
    return CubicInterpolation(parameters, points, dim, true).periodic();
}

Surface skinned(std::vector<Spline> sections, std::span<const double> parameters, bool periodic) {
    if (sections.size() < 2 ||
        !std::all_of(sections.begin(), sections.end(), [](const Spline& s) { return s.valid(); }))
        return {};
    makeCompatible(sections);
    const Surface rows = fromRows(sections, {});
    // All coefficients of a section form one point, so 5 control points of 3 values make a width
    // of 15. The sections must be compatible first, to have the same width, and there must be one
    // parameter for each.
    const int width = static_cast<int>(sections.front().coefs.size());
    const Spline across = periodic ? interpolatePeriodicCubic(parameters, rows.coefs, width)
                                   : interpolateCubic(parameters, rows.coefs, width);
    Surface surface = asSurface(across, Direction::V, rows);
    // Interpolation overshoots, so very uneven weights may not stay positive.
    if (surface.rational && !hasPositiveWeights(surface.coefs, surface.stride())) return {};
    return surface;
}

}  // namespace nk

using namespace nk;

namespace {

// An empty list gives no values, hence no parameters, and the interpolation then returns an empty
// spline.
std::vector<double> valuesOf(const nk_cp_list& list) {
    std::vector<double> values;
    for (const nk_cnode* node = list.first; node; node = node->next)
        values.insert(values.end(), node->cv, node->cv + list.dim);
    return values;
}

}  // namespace

nk_spline* nk_bs_cub_intp_cpl(const nk_cp_list* points, const double* startDerivative, int startCondition,
                              const double* endDerivative, int endCondition, int spacing) {
    if (!points) return nullptr;
    const std::vector<double> values = valuesOf(*points);
    return toRecord(interpolateCubic(parametersOf(values, points->dim, spacing), values, points->dim,
                                     {startCondition, startDerivative}, {endCondition, endDerivative}));
}

nk_spline* nk_bs_cub_intp(const nk_cp_list* points, const double* startDerivative, int startCondition,
                          const double* endDerivative, int endCondition, int* error) {
    nk_spline* spline =
        nk_bs_cub_intp_cpl(points, startDerivative, startCondition, endDerivative, endCondition, NK_STEP_CHORD);
    report(spline, error);
    return spline;
}

// The list must end with a repeat of its first point: n points make n - 1 spans, and the last one
// serves only to set the length of the closing step.
nk_spline* nk_bsp_cub_intp_cpl(const nk_cp_list* points, int spacing) {
    if (!points) return nullptr;
    const std::vector<double> values = valuesOf(*points);
    return toRecord(interpolatePeriodicCubic(parametersOf(values, points->dim, spacing), values, points->dim));
}

int nk_set_bs_kn(nk_spline* spline, const nk_cp_list* points, int spacing) {
    if (!spline || !points || spline->spans < 1) return 0;
    std::vector<double> parameters = parametersOf(valuesOf(*points), points->dim, spacing);
    if (std::ssize(parameters) <= spline->spans) return 0;
    // Points beyond those needed are dropped: a spline of 4 spans takes the first 5 parameters.
    // Each failure returns before `setKnots`, so the spline is then unchanged.
    parameters.resize(spline->spans + 1);
    const Basis basis = spline->form == NK_PERIODIC ? Basis::periodic(spline->degree, parameters)
                                                    : Basis::clamped(spline->degree, parameters);
    if (!basis.valid()) return 0;
    setKnots(*spline, basis);
    return 1;
}
