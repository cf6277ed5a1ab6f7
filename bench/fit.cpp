/*
 * Times two fits of a bicubic surface to a tolerance of 1e-3. The grid fit tries ever finer
 * surfaces until one is close enough, while the scan fit gets a single-span surface and one call.
 * Each then checks the last result and reports its size as a counter.
 */
#include "ScanFixture.h"

#include <benchmark/benchmark.h>

namespace {

double worstDistance(const TsurfaceFitGrid& fitter, const TsplineSurface& surface) {
    const DoubleVec errors = fitter.errors(surface).flat();
    double worst = 0;
    // The errors lie flat, three coordinates to a point. Squares are compared, and one root is
    // taken at the end.
    for (int i = 0; i < errors.length(); i += 3)
        worst = std::max(worst, errors[i] * errors[i] + errors[i + 1] * errors[i + 1] + errors[i + 2] * errors[i + 2]);
    return std::sqrt(worst);
}

void fitGrid(benchmark::State& state) {
    const DoubleVec parameters = DoubleVec::sequence(100) * 10 / 99;
    const TtupleMatrix points(3, 100, 100);
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i) points.realPoint(i, j) = fixtures::dunePoint(parameters[i], parameters[j]);

    TnubSurface surface;
    for (auto _ : state) {
        TsurfaceFitGrid fitter;
        fitter.setGrid(parameters, parameters, points);
        // Tries 1, 2, 4 and so on up to 64 spans. A failed solve also leads to the next size.
        for (int spans = 1; spans <= 64; spans *= 2) {
            surface = fixtures::blankBicubic(spans, 10);
            if (fitter.fit(surface, TtupleMatrix(), 0) == TsurfaceFit::kSolved &&
                worstDistance(fitter, surface) <= 1e-3)
                break;
        }
    }
    state.counters["spans"] = surface.uSpans();
    for (int k = 0; k < 100 * 100; ++k) {
        const DoubleVec point = points.tuples().realPoint(k);
        // Evaluates at the point's own x and y, independently of the fitter's errors; the negation
        // makes a NaN fail.
        if (!((surface.evaluate(point[0], point[1], 0, 0) - point).vecLen() <= 1e-3))
            return state.SkipWithError("a point is out of tolerance");
    }
}

void fitScan(benchmark::State& state) {
    fixtures::Scan scan(5000, 1e-3);
    TnubSurface surface;
    int status = TsurfaceFit::kFailed;
    for (auto _ : state) {
        // A blank start keeps one pass from profiting from the last.
        surface = fixtures::blankBicubic(1, 10);
        status = scan.fit(surface);
    }
    state.counters["points"] = surface.basis().dimension();
    if (status != TsurfaceFit::kSolved || !(scan.worstDistance(surface) <= 1e-3))
        state.SkipWithError("a point is out of tolerance");
}

BENCHMARK(fitGrid)->Name("fit/grid")->Unit(benchmark::kMillisecond);
BENCHMARK(fitScan)->Name("fit/scan")->Unit(benchmark::kMillisecond);

}  // namespace
