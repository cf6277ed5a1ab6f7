/*
 * Fits one spline through a chain of curves lying on surfaces. Each curve is paired with its
 * surface as a trace, a fit is tried degree by degree within the spans the structure allows, and
 * its distance from the traces decides whether a higher degree is tried. The fit stays in the
 * operator, so `getResult` adds nothing until a `run` has succeeded.
 */
#include <defn/cos_fit.h>
#include <nk/closest.h>
#include <zrt/CurveOnSurfaceApproxOperator.h>

#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {
namespace {

using Traces = std::vector<defn::ContactTrace>;

Traces tracesOf(const sk::list<nk_spline*>& curves, const sk::list<nk_surface*>& surfaces) {
    // One surface serves every curve; otherwise the lists pair up in order. Three curves go with
    // one surface or three, while two give no traces, which `run` reports as failure.
    if (surfaces.size() != 1 && surfaces.size() != curves.size()) return {};
    Traces traces;
    auto surface = surfaces.begin();
    for (nk_spline* curve : curves) {
        const auto trace =
            defn::ContactTrace::of({.kind = qb_msf_contact::kCurveOnSurface, .cos = curve, .support = *surface});
        if (!trace) return {};
        traces.push_back(*trace);
        if (surfaces.size() > 1) ++surface;
    }
    return traces;
}

Deviation deviationOf(const nk::Spline& fit, const Traces& traces) {
    Deviation deviation;
    const nk::SplineProjector projector(fit);
    // Each trace point is measured to its closest point on the fit, so a difference in
    // parametrisation alone does not count as deviation.
    for (const defn::ContactTrace& trace : traces)
        for (const double t : samplesOf(trace.curve().basis, 8, 8 * fit.count()))
            deviation.add(trace.point(t), projector.closest(trace.point(t)).point);
    return deviation;
}

nk::Spline fitOfDegree(const Traces& traces, defn::ChainFitOptions options, const Structure& structure) {
    const int mostSpans = layoutOf(structure, {0, 1}, options.degree).maxSpans;
    if (structure.fixedSpans <= 0) {
        nk::Spline fit = defn::fitChain(traces, options);
        if (fit.valid() && std::ssize(fit.basis.nonEmptySpans()) <= mostSpans) return fit;
        if (structure.mustMeetTolerance()) return {};
    }
    // `options` is a copy, so the spans and the zero tolerance set here do not carry over to the
    // next degree.
    options.spans = mostSpans;
    options.tolerance = 0;
    return defn::fitChain(traces, options);
}

}  // namespace

bool CurveOnSurfaceApproxOperator::run() {
    mResult = {};
    const Traces traces = tracesOf(mCurves, mSurfaces);
    if (traces.empty()) return false;
    defn::ChainFitOptions options{.tolerance = mTolerance, .pace = {.method = static_cast<defn::FitMethod>(mMethod)}};
    const bool search = mStructure.fixedDegree <= 0 && mMaxDegree > 0;
    const int highest = search                       ? std::min(mMaxDegree, NK_MAX_DEGREE)
                        : mStructure.fixedDegree > 0 ? mStructure.fixedDegree
                                                     : options.degree;
    // A largest degree of 5 tries 3, 4 and 5, and one of 2 tries only 2; without a search there is
    // a single degree.
    for (int degree = search ? std::min(3, highest) : highest; degree <= std::min(highest, NK_MAX_DEGREE); ++degree) {
        options.degree = degree;
        mResult = fitOfDegree(traces, options, mStructure);
        if (!mResult.valid()) continue;
        mDeviation = deviationOf(mResult, traces);
        if (mDeviation.distance <= mTolerance) break;
    }
    return mResult.valid();
}

void CurveOnSurfaceApproxOperator::getResult(sk::list<nk_spline*>& result) const {
    if (mResult.valid()) result.push_back(nk::toRecord(mResult));
}

}  // namespace skZRT
