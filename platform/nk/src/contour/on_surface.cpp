/*
 * Turns a curve in the parameter plane of a surface into the space curve it traces on that
 * surface. The C entry point flattens both records and settles the tolerance, then onSurface()
 * first tries to cut the image straight out of an isocurve. Other curves are fitted to sampled
 * points, with breaks at the joints where the image has a visible corner. Failure travels as an
 * invalid spline and ends as a null curve.
 */
#include "contour/on_surface.h"

#include <nk/contour.h>
#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/reshape.h>
#include <nk/tolerances.h>

namespace nk::contour {

namespace {

/// The exact image of a straight line of constant u or v; not `valid()` for any other curve.
Spline exactImage(const Spline& pcurve, const Surface& surface) {
    if (pcurve.degree() != 1 || pcurve.count() != 2 || pcurve.rational) return {};
    const Vec2 from = pcurve.cv(0).xy();
    const Vec2 to = pcurve.cv(1).xy();
    for (const Direction fixed : {Direction::U, Direction::V}) {
        const double start = from[other(fixed)];
        const double end = to[other(fixed)];
        // A line from (0.3, 0.8) to (0.3, 0.2) passes with U fixed and runs from v = 0.8 down to
        // 0.2, so its image is reversed below. A line of no length is skipped in both directions.
        if (std::abs(to[fixed] - from[fixed]) > 1e-12 * surface.domain()[fixed].length() || start == end) continue;
        Spline image = restricted(isocurve(surface, fixed, from[fixed]), {std::min(start, end), std::max(start, end)});
        if (!image.valid()) break;
        // The piece still carries the surface's parameters. With the domain of the parameter
        // curve, both reach matching points at the same t.
        image.basis.setDomain(pcurve.domain());
        return start < end ? image : reversed(image);
    }
    return {};
}

/// The joints of the parameter curve at which its image has a kink that shows at this tolerance.
std::vector<double> kinksOfImage(const Spline& pcurve, const Surface& surface, double tolerance) {
    std::vector<double> kinks;
    const std::pair<Direction, std::vector<double>> creases[] = {{Direction::U, surface.u.kinks()},
                                                                 {Direction::V, surface.v.kinks()}};
    const auto nearCrease = [&](Vec2 uv) {
        for (const auto& [direction, values] : creases) {
            const double reach = 1e-6 * surface.domain()[direction].length();
            for (const double crease : values)
                if (std::abs(uv[direction] - crease) <= reach) return true;
        }
        return false;
    };
    for (const double t : pcurve.basis.kinks()) {
        // Where the parameters run on smoothly, away from the surface's creases, the image runs on smoothly too.
        const CurvePoint left = pcurve.evaluate(t, 1, Limit::FromLeft);
        const CurvePoint right = pcurve.evaluate(t, 1, Limit::FromRight);
        if (distance(left.d1, right.d1) <= 1e-12 * norm(left.d1) && !nearCrease(left.point.xy())) continue;
        double shorterSpan = kInfinity;
        const auto derivative = [&](Limit limit, double side) {
            const double span = pcurve.basis.range(pcurve.basis.findSpan(t, limit)).length();
            shorterSpan = std::min(shorterSpan, span);
            // A little way off the joint, which may lie on a crease of the surface.
            const CurvePoint uv = pcurve.evaluate(t + side * 1e-7 * span, 1, limit);
            const SurfacePoint at = surface.evaluate(uv.point.xy(), 1);
            return uv.d1.x * at.du + uv.d1.y * at.dv;
        };
        const Vec3 before = derivative(Limit::FromLeft, -1);
        const double jump = distance(before, derivative(Limit::FromRight, 1));
        // A jump in the derivative times a span is a distance, so it can be held against the
        // tolerance: 0.02 over a span of 0.1 gives 0.002, which shows at 0.001. Both sides must be
        // evaluated before this, as each call may lower shorterSpan.
        if (jump * shorterSpan > tolerance && jump > 1e-5 * norm(before)) kinks.push_back(t);
    }
    return kinks;
}

}  // namespace

double workingTolerance(double tolerance, const Box& box) {
    // For a box centred on the origin with a diagonal of 1e6 the floor is 1e-4, so a request for
    // 1e-5 is raised to that.
    return std::max(tolerance > 0 ? tolerance : NK_tol_dist, 1e-10 * box.diagonal() + 1e-13 * norm(box.centre()));
}

Spline onSurface(const Spline& pcurve, const Surface& surface, double tolerance) {
    if (Spline exact = exactImage(pcurve, surface); exact.valid()) return exact;
    CurveFitOptions options;
    options.layout.domain = pcurve.domain();
    // Half the spans of the parameter curve, but at least one: 9 give 4, and 1 gives 1.
    options.layout.spans = std::max<int>(1, static_cast<int>(pcurve.basis.nonEmptySpans().size()) / 2);
    options.layout.maxSpans = 1 << 16;
    options.layout.breaks = kinksOfImage(pcurve, surface, tolerance);
    options.tolerance = tolerance / 2;
    std::optional<CurveFit> fit = fitCurve([&](double t) { return surface.point(pcurve.point(t).xy()); }, options);
    // A fit that misses its tolerance is dropped, not returned as an approximation.
    return fit && fit->error <= options.tolerance ? std::move(fit->spline) : Spline();
}

}  // namespace nk::contour

nk_curve* nk_crv_fit_bs_uv(const nk_spline* pcurve, const nk_surface* surface, double tolerance, int* error) {
    using namespace nk;
    const Spline curve = flatten(pcurve);
    const Surface base = flatten(surface);
    nk_curve* image = nullptr;
    if (curve.valid() && base.valid())
        image = toCurve(contour::onSurface(curve, base, contour::workingTolerance(tolerance, base.box())));
    if (error) *error = image == nullptr;
    return image;
}
