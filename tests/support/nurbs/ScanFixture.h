#pragma once

#include <nk/eval.h>
#include <nk/objects.h>
#include <quillory/TlsqSurfaceFit.h>
#include <quillory/TsurfaceFitTolerance.h>

#include <algorithm>

namespace fixtures {

/// The point of z = sin x cos 0.7y over (x, y).
inline DoubleVec dunePoint(double x, double y) { return {x, y, std::sin(x) * std::cos(0.7 * y)}; }

/// A bicubic surface at the origin, with `spans` even spans each way over [0, size]².
inline TnubSurface blankBicubic(int spans = 1, double size = 1) {
    DoubleVec knots(spans + 7);
    for (int i = 0; i < knots.length(); ++i) knots[i] = size * std::clamp(i - 3, 0, spans) / spans;
    return {3, 4, knots, 4, knots, 0, 0};
}

/// Scattered points of the dunes over [0, 10]², as absolute constraints at the parameters (x, y).
struct Scan {
    Scan(int count, double tolerance) {
        for (int k = 0; k < count; ++k)
            add(10 * std::fmod(0.7548776662 * k, 1.0), 10 * std::fmod(0.5698402910 * k, 1.0), tolerance);
    }

    void add(double x, double y, double tolerance) {
        list.addConstraint(new TsurfaceConstraintPointPosition(dunePoint(x, y), {}, 1, x, y, tolerance, 0));
    }

    int fit(TsplineSurface& surface) {
        TbaseReporter reporter;
        TlsqSurfaceFit leastSquares(reporter);
        return TsurfaceFitTolerance(&leastSquares, 60, 60, 1.0).fullFit(&surface, list, 0);
    }

    /// Measured by the kernel, not by the code that fitted.
    double worstDistance(const TsplineSurface& surface) const {
        const nk::Owned<nk_surface> record(surface.makeNKSurface());
        double worst = 0;
        for (auto* element = list.first(); element; element = element->next()) {
            const DoubleVec target = element->constraint(0)->asTsurfaceConstraintPointPtr()->target().value();
            DoubleVec point(3);
            nk_eval_srf_0(target[0], target[1], record.get(), point.data());
            worst = std::max(worst, (point - target).vecLen());
        }
        return worst;
    }

    TsurfaceConstraintList list{1};
};

}  // namespace fixtures
