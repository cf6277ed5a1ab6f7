/*
 * Divides edges together with their partners, fits space curves to parameter curves, and walks to
 * the next unpaired edge. A division starts from a parameter of the model curve or of the
 * parameter curve, finds the point in space, and cuts both sides of the pair there. Partners run
 * opposite ways, so shares are mirrored between them and the halves are paired crosswise. The C
 * functions at the end wrap this and turn a null result into an error code.
 */
#include <nk/build_topology.h>
#include <nk/faces.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/ring.h>
#include <nk/tolerances.h>

#include "edge_image.h"
#include "ruler.h"

namespace nk {
namespace {

const nk_surface* surfaceUnder(const nk_tedge* edge) {
    return edge->boundary ? nk_srf_of_face(edge->boundary->face) : nullptr;
}

// The negative margin shrinks the range, by 1e-11 for one of length 10, so a cut never leaves a
// piece of almost no length.
bool isInner(Interval range, double t) { return range.contains(t, -1e-12 * range.length()); }

/// `t` when that is inside `range`, and otherwise the parameter at `share` of the way.
double innerOr(Interval range, double t, double share) { return isInner(range, t) ? t : range.at(share); }

double parameterOn(const EdgeImage& image, const Vec3& point, double share) {
    return innerOr(image.domain(), image.closest(point, 1e-13 * image.length()).t, share);
}

/// Divides one side of an edge pair at `t`, where it passes through `point`.
nk_tedge* divideSide(nk_tedge* edge, const SplineChain& pcurve, double t, const Vec3& point) {
    // The new edge takes the stretch from `t` on and `edge` keeps the one before it. An edge
    // without a next one is passed as its own neighbour on both sides.
    nk_tedge* second =
        nk_bld_te(edge->next ? edge->next : edge, edge, edge->boundary, nullptr, pcurve.part({t, pcurve.domain().hi}));
    second->tolerance = edge->tolerance;
    second->pcurveTolerance = edge->pcurveTolerance;
    second->reversed = edge->reversed;
    second->mark = edge->mark;
    second->prepared = edge->prepared;
    // The old curve goes before the first half is cut, so `pcurve` must not depend on it.
    nk_delete(&edge->pcurve);
    edge->pcurve = pcurve.part({pcurve.domain().lo, t});

    const SplineChain model(edge->curve);
    if (model.empty()) return second;
    const double share = pcurve.domain().fractionOf(t);
    const double cut = innerOr(model.domain(), model.closest(point), edge->reversed ? 1 - share : share);
    nk_delete(&edge->curve);
    edge->curve = model.part({model.domain().lo, cut});
    second->curve = model.part({cut, model.domain().hi});
    // A reversed edge runs against its model curve, so its first half lies at the model's far end.
    // Cut at share 0.25, it has the fallback 0.75 on the model and takes the piece from there to
    // the end.
    if (edge->reversed) std::swap(edge->curve, second->curve);
    return second;
}

std::optional<Spline> fitImage(const Chart& chart, const Spline& pcurve, double tolerance) {
    const EdgeImage image(chart, SplineChain(std::vector{pcurve}));
    if (!image.valid()) return std::nullopt;
    std::vector<double> breaks = pcurve.basis.kinks();
    // The image can lose smoothness where the curve crosses a kink of the surface, so the fit gets
    // a break there as well as at the curve's own kinks.
    for (const Direction direction : {Direction::U, Direction::V})
        for (const double t : image.crossings(direction, chart.surface().basis(direction).kinks())) breaks.push_back(t);
    std::sort(breaks.begin(), breaks.end());
    breaks = marksWithin(breaks, pcurve.domain());

    CurveFitOptions options{.tolerance = tolerance};
    options.layout.domain = pcurve.domain();
    // One span for every eight probes, plus one: 40 probes start with 6 spans and raise the
    // maximum by 96.
    options.layout.spans = 1 + static_cast<int>(image.probes().size()) / 8;
    options.layout.maxSpans += 16 * options.layout.spans;
    options.layout.breaks.assign(breaks.begin() + 1, breaks.end() - 1);
    const auto fit = fitCurve([&](double t) { return chart.evaluate(pcurve.point(t).xy()).point; }, options);
    return fit && fit->error <= tolerance ? std::optional(fit->spline) : std::nullopt;
}

nk_curve* imageOf(const nk_surface* surface, const nk_curve* pcurve, double tolerance) {
    const Chart chart(surface);
    if (!chart.valid()) return nullptr;
    std::vector<Spline> splines = flatten(pcurve);
    for (Spline& spline : splines) {
        std::optional<Spline> image = fitImage(chart, spline, tolerance > 0 ? tolerance : NK_tol_dist);
        // One spline that cannot be fitted within the tolerance fails the whole curve.
        if (!image) return nullptr;
        spline = std::move(*image);
    }
    return toCurve(splines);
}

nk_tedge* divideAtModelParameter(nk_tedge* edge, double t) {
    const SplineChain model(nk_edge_of_te(edge));
    // Without a model curve on either side of the pair, `t` is taken as a parameter of the
    // parameter curve.
    if (model.empty()) return divideEdge(edge, t);
    const Chart chart(surfaceUnder(edge));
    const EdgeImage image(chart, SplineChain(edge->pcurve));
    if (!image.valid() || !isInner(model.domain(), t)) return nullptr;
    const double share = model.domain().fractionOf(t);
    return divideEdge(edge, parameterOn(image, model.evaluate(t).point, edge->reversed ? 1 - share : share));
}

}  // namespace

nk_tedge* divideEdge(nk_tedge* edge, double t) {
    const SplineChain pcurve(edge ? edge->pcurve : nullptr);
    if (pcurve.empty() || !isInner(pcurve.domain(), t)) return nullptr;
    Atlas atlas;
    const Vec3 point = atlas.chartOf(surfaceUnder(edge)).evaluate(pcurve.evaluate(t).point.xy()).point;
    nk_tedge* partner = edge->partner;
    if (!partner) return divideSide(edge, pcurve, t, point);

    const EdgeImage opposite(atlas.chartOf(surfaceUnder(partner)), SplineChain(partner->pcurve));
    // Checked before either side is cut, so this failure leaves the pair as it was.
    if (!opposite.valid()) return nullptr;
    const double partnerT = parameterOn(opposite, point, 1 - pcurve.domain().fractionOf(t));
    nk_tedge* second = divideSide(edge, pcurve, t, point);
    nk_tedge* partnerSecond = divideSide(partner, opposite.pcurve(), partnerT, point);
    // The first half of one side faces the second half of the other. With `edge` cut at 0.25 and
    // its partner near 0.75, `second` covers the last three quarters and faces what `partner`
    // keeps.
    edge->partner = partnerSecond;
    partnerSecond->partner = edge;
    second->partner = partner;
    partner->partner = second;
    return second;
}

nk_tedge* nextFreeEdge(const nk_tedge* edge) {
    std::vector<const nk_tedge*> passed;
    nk_tedge* next = edge ? edge->next : nullptr;
    for (; next && next->partner; next = next->partner->next) {
        // Going round a vertex whose edges are all paired would never end, so meeting an edge
        // again gives null.
        if (std::find(passed.begin(), passed.end(), next) != passed.end()) return nullptr;
        passed.push_back(next);
    }
    return next;
}

}  // namespace nk

nk_curve* nk_edge_of_te(const nk_tedge* edge) {
    if (!edge) return nullptr;
    // A pair may keep its curve on one side only. The pointer is the edge's own, not a copy.
    return edge->curve || !edge->partner ? edge->curve : edge->partner->curve;
}

nk_curve* nk_crv_srf_xyz_uv(const nk_surface* surface, const nk_curve* pcurve, double tolerance, int* error) {
    nk_curve* curve = nk::imageOf(surface, pcurve, tolerance);
    if (error) *error = !curve;
    return curve;
}

int nk_te_divide(nk_tedge* edge, double t, nk_tedge** second) {
    nk_tedge* made = nk::divideAtModelParameter(edge, t);
    // On failure `second` is set to null, not left as it was.
    if (second) *second = made;
    return made ? 0 : -1;
}
