/*
 * Fits a spline to an arc about the origin, with the angles in degrees and the start and end
 * velocities prescribed from cubic degree on.
 */
#include <defn/blend_curves.h>

#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/reshape.h>
#include <plinth/Point.h>

using namespace nk;

nk_spline* qb_msf_approx_circle(int dim, int degree, int spans, double from, double to, double radius) {
    if (dim < 2 || degree < 1 || spans < 1 || !(radius > 0) || from == to) return nullptr;
    const Interval angles{skLinear::toRadians(from), skLinear::toRadians(to)};
    const auto point = [&](double t) { return radius * Vec3{std::cos(angles.at(t)), std::sin(angles.at(t)), 0}; };
    // A single cubic is fixed by its ends; at this speed its middle lies on the circle too.
    const double sweep = angles.length();
    // A quarter of a unit circle gets 4 tan(pi / 8) = 1.657 instead of the true speed 1.571. From
    // 225 degrees on the true speed is kept, as the tangent grows without bound towards a full
    // turn.
    const double speed = degree == 3 && spans == 1 && std::abs(sweep) < 1.25 * kPi ? 4 * std::tan(sweep / 4) : sweep;
    const auto velocity = [&](double t) { return std::vector{-speed * point(t).y, speed * point(t).x, 0.0}; };
    // Equal `spans` and `maxSpans` hold the fit to the number asked for.
    CurveFitOptions options{{.degree = degree, .spans = spans, .maxSpans = spans}};
    if (degree >= 3) {
        options.startDerivatives = velocity(0);
        options.endDerivatives = velocity(1);
    }
    const auto fit = fitCurve(point, options);
    return fit ? toRecord(withDimension(fit->spline, dim)) : nullptr;
}
