/*
 * Makes the surfaces that the fit starts from by extruding a line or a circle after knots were
 * added to it. The warp reads u and v from a point's position, so the square must span 0 to 1 in x
 * and y, and the tube must go round z with heights from 0 to 1.
 */
#include "initial_surfaces.h"

#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace skVek::collar {
namespace {

constexpr int kDegreeAcross = 3;
constexpr int kLeastCircleSpans = 8;

/// Knots that the curve already has are not repeated.
skNK::nkCompactSurface bandOf(const nk::Spline& curve, const std::vector<double>& knots, const nk::Vec3& across) {
    const nk::Owned<nk_spline> record(nk::toRecord(curve));
    for (const double knot : knots) nk_bs_add_knot(knot, 1, record.get(), NK_tol_knot);
    const nk::Surface band = nk::extruded(nk::flatten(record.get()), across);
    // The extrusion is linear across, too stiff for a band that bends away from the spine.
    return skNK::nkCompactSurface(nk::elevated(band, nk::Direction::V, kDegreeAcross));
}

nk::Spline circle(int degree, int spans) {
    nk::Spline curve(nk::Basis::uniform(degree, spans, {0, 1}, true), 3);
    curve.form = NK_PERIODIC;
    const int shift = degree == 3 ? 3 : 2;
    for (int i = 0; i < curve.count(); ++i) {
        // The remainder makes the last control points repeat the first, as a periodic curve needs.
        const double angle = (i % spans + shift) * 2 * nk::kPi / spans;
        curve.setCv(i, {std::cos(angle), std::sin(angle), 0});
    }
    return curve;
}

/// The ends of `range`, the circle's own knots between them, and as many middles as make `spans` spans.
std::vector<double> knotsOf(nk::Interval range, int circleSpans, int spans) {
    if (range.length() < NK_tol_knot) return {};
    std::vector<double> knots{range.lo};
    // Circle knots within the tolerance of either end are left out.
    for (int j = 0; j <= circleSpans; ++j)
        if (const double knot = static_cast<double>(j) / circleSpans; range.contains(knot, -NK_tol_knot))
            knots.push_back(knot);
    knots.push_back(range.hi);

    // Between 0 and 0.3 with 8 circle spans the knots are 0, 0.125, 0.25 and 0.3; for 4 spans the
    // first of the widest gaps is halved at 0.0625.
    while (std::ssize(knots) <= spans) {
        std::size_t widest = 1;
        for (std::size_t k = 2; k < knots.size(); ++k)
            if (knots[k] - knots[k - 1] > knots[widest] - knots[widest - 1]) widest = k;
        const nk::Interval gap{knots[widest - 1], knots[widest]};
        // Halving a smaller gap would put knots within the tolerance of each other.
        if (gap.length() <= 2 * NK_tol_knot) break;
        knots.insert(knots.begin() + widest, gap.mid());
    }
    return knots;
}

}  // namespace

skNK::nkCompactSurface openInitialSurface(int degree, int spans, const std::vector<double>& parameters) {
    std::vector<double> knots;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        knots.push_back(parameters[i]);
        // With 2 spans, parameters 0, 0.4 and 1 give the knots 0, 0.2, 0.4, 0.7 and 1.
        for (int j = 1; i + 1 < parameters.size() && j < spans; ++j)
            knots.push_back(parameters[i] + j * (parameters[i + 1] - parameters[i]) / spans);
    }
    return bandOf(nk::elevated(nk::line({0, 0, 0}, {1, 0, 0}), degree), knots, {0, 1, 0});
}

skNK::nkCompactSurface closedInitialSurface(int degree, int spans, const std::vector<double>& parameters) {
    const bool single = parameters.size() == 1;
    const int circleSpans = single ? std::max(spans, kLeastCircleSpans) : kLeastCircleSpans;
    std::vector<double> knots;
    for (std::size_t i = 0; !single && i < parameters.size(); ++i) {
        const nk::Interval range{parameters[i], i + 1 < parameters.size() ? parameters[i + 1] : 1.0};
        for (const double knot : knotsOf(range, circleSpans, spans)) knots.push_back(knot);
    }
    return bandOf(circle(degree, circleSpans), knots, {0, 0, 1});
}

}  // namespace skVek::collar
