/*
 * Times the fitting of a surface to a warp, and a test of which points lie outside a lattice. Both
 * compare with an answer worked out directly: the warp applied to a single point, and the known
 * notch of an L shape.
 */
#include "NurbsFixtures.h"
#include "WarpFixtures.h"

#include <quillory/LatticeOracle.h>
#include <quillory/OutsideInFit.h>

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

using skLinear::Point;

void outsideInFit(benchmark::State& state) {
    const nk::Surface original = fixtures::wave(27);
    const auto bend = [](const Point& p) { return Point(p[0], p[1], p[2] + 0.01 * p[0] * p[1]); };
    skWarp::WarpSequence warp = fixtures::warpOf(bend);
    const nk::Vec2 probe{11.3, 17.6};
    const nk::Vec3 before = original.point(probe);
    // The probe is evaluated before the warp and bent by hand; the fitted surface must reach that
    // point at the same parameters.
    const Point expected = bend({before.x, before.y, before.z});
    for (auto _ : state) {
        // The fit changes the surface in place, so each pass starts from a new one.
        skNK::nkCompactSurface surface(original);
        const bool fitted = skVek::OutsideInFit(surface, warp, 1, 1, 1).fit();
        Point after;
        surface.eval(probe.x, probe.y, after.data());
        if (!fitted || !equivalent(after, expected, 1e-6)) state.SkipWithError("the surface must follow the warp");
    }
}

void latticeOracle(benchmark::State& state) {
    // The oracle reports its mesh on standard output, where the results go.
    std::cout.setstate(std::ios::failbit);
    // Built with the stream in a failed state, in which it drops what is written; clear() below
    // lets the output through again.
    const skVek::LatticeOracle oracle(fixtures::latticeOf(fixtures::kLShape));
    std::cout.clear();
    const auto spread = [](double x) { return x - std::floor(x); };
    for (auto _ : state) {
        int wrong = 0;
        for (int k = 1; k <= 1000000; ++k) {
            // The points fill [0, 2) x [0, 2) x [0, 1). The first is about (1.64, 1.34, 0.55), in
            // the notch, so it must be reported as outside.
            const Point p(2 * spread(0.8191725134 * k), 2 * spread(0.6710436067 * k), spread(0.5497004779 * k));
            wrong += oracle.isOutside(p, 0) != (p[0] > 1 && p[1] > 1);
        }
        if (wrong > 0) state.SkipWithError("just the points in the notch must be outside");
    }
}

BENCHMARK(outsideInFit)->Name("warp/outside-in")->Unit(benchmark::kMillisecond);
BENCHMARK(latticeOracle)->Name("warp/oracle")->Unit(benchmark::kMillisecond);

}  // namespace
