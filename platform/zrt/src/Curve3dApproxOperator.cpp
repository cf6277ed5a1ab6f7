/*
 * Refits a spline with a set number of spans, so that equal parameter steps cover equal lengths.
 */
#include <nk/ArcLength.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <zrt/Curve3dApproxOperator.h>

namespace skZRT {

void Curve3dApproxOperator::createUniformCubicSpline(const skNK::NKSharedHandle<nk_spline>& input,
                                                     skNK::NKSharedHandle<nk_spline>& output, int spans) {
    const nk::Spline curve = nk::flatten(input.get());
    // Each early return below therefore leaves the output empty, not with its former spline.
    output.reset();
    const bool periodic = curve.form == NK_CLOSED || curve.form == NK_PERIODIC;
    if (!curve.valid() || spans < (periodic ? 3 : 1)) return;
    const nk::ArcLength lengths(curve);
    if (!(lengths.total() > 0)) return;

    // On a curve 8 long, t = 0.25 gives the point 2 along it.
    const auto atEvenSpeed = [&](double t) { return curve.point(lengths.parameterAt(t * lengths.total())); };
    const auto fit = nk::fitCurve(atEvenSpeed, {.layout = {.spans = spans, .maxSpans = spans, .periodic = periodic}});
    if (fit) output.reset(nk::toRecord(fit->spline));
}

}  // namespace skZRT
