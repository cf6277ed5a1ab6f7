// Fits a surface to a scattered scan of a panel with a dent, and draws the knot lines that the fit chose.

#include "Scene.h"

#include <quillory/TlsqSurfaceFit.h>
#include <quillory/TsurfCleanConstr.h>
#include <quillory/TsurfaceFitTolerance.h>

#include <cstdio>

namespace {

constexpr double kTolerance = 0.01;

// The height is a smooth wave less a round dent 1.2 deep, centred on x = 8, y = 3, which is u =
// 2/3, v = 3/8.
DoubleVec panel(double u, double v) {
    const double x = 12 * u;
    const double y = 8 * v;
    const double dent = std::exp(-((x - 8) * (x - 8) + (y - 3) * (y - 3)) / 2.5);
    return {x, y, 1.5 * std::sin(2.6 * u + 0.3) * std::sin(2.2 * v + 0.5) - 1.2 * dent};
}

skLinear::Point toPoint(const DoubleVec& p) { return {p[0], p[1], p[2]}; }

void draw(example::Scene& scene, const TsplineSurface& surface) {
    const auto at = [&](double u, double v) { return toPoint(surface.evaluate(u, v, 0, 0)); };
    scene.addSurface(at, example::kSteel, 48);
    // Breakpoints name a repeated knot once, so the fourfold knots at the ends give one line each.
    const DoubleVec us = surface.basis().uKnots().breakpoints();
    const DoubleVec vs = surface.basis().vKnots().breakpoints();
    for (int i = 0; i < us.length(); ++i) scene.addCurve([&](double v) { return at(us[i], v); });
    for (int j = 0; j < vs.length(); ++j) scene.addCurve([&](double u) { return at(u, vs[j]); });
}

}  // namespace

int main(int argc, char** argv) {
    example::Scene scene;
    TsurfaceConstraintList scan(1);
    for (int k = 0; k < 2500; ++k) {
        // Multiples of a fixed fraction modulo 1 scatter the points in the same way on every run:
        // k = 1 gives (0.755, 0.570) and k = 2 gives (0.510, 0.140).
        const double u = std::fmod(0.7548776662 * k, 1.0);
        const double v = std::fmod(0.5698402910 * k, 1.0);
        scan.addConstraint(new TsurfaceConstraintPointPosition(panel(u, v), {}, 1, u, v, kTolerance, 0));
        scene.addDot(toPoint(panel(u, v)));
    }

    // Twelve knots at order 4 give 12 - 4 = 8 control points each way to start from. They run from
    // 0 to 1 because draw samples the unit square.
    const DoubleVec knots{0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
    TnubSurface surface(3, 4, knots, 4, knots, 0, 0);
    TbaseReporter reporter;
    TlsqSurfaceFit leastSquares(reporter);
    const int status = TsurfaceFitTolerance(&leastSquares, 40, 40, 1.0).fullFit(&surface, scan, 0);
    example::require(status == TsurfaceFit::kSolved, "fitting the scan");

    double worst = 0;
    // The result is a multiple of the tolerance, hence the product when printing: 0.8 would mean
    // 0.0080.
    TsurfCleanConstrErrors().findWorst(&scan, surface, &worst, nullptr);
    std::printf("%d points fitted with %d x %d control points; the worst is %.4f off, within %.4f\n", scan.length(),
                surface.uDimension(), surface.vDimension(), worst * kTolerance, kTolerance);

    // The dots stay where they were added. The panel is 12 wide, so the surface lands 2 beside
    // them.
    scene.place({14, 0, 0});
    draw(scene, surface);
    scene.write(argc, argv, "fit_scan");
}
