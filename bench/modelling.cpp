/*
 * Times two ways of making a surface: skinning through 20 arcs, and refitting a flat surface to a
 * dense scan. The inputs are built once, while the skin or fit object is made afresh in each pass,
 * so its construction is timed too. Each pass also checks its result within the timed loop.
 */
#include "meshes.h"

#include <nk/flatten.h>
#include <nk/primitives.h>
#include <quillory/FitScan.h>
#include <quillory/ZRTSkin.h>
#include <strata/TotDataTree.h>

#include <benchmark/benchmark.h>

namespace {

void skinSections(benchmark::State& state) {
    // Arcs of different sweeps share neither knots nor weights, so they have to be fitted.
    std::list<skVek::ZRTSkin::Curves> sections;
    for (int k = 0; k < 20; ++k) {
        // The sweep grows from 2.5 to 4.4 radians and the width swings between 8 and 12, so no
        // section is a copy of the one before.
        const nk::Spline arc = nk::arc({0, 0, 2.0 * k}, {10 + 2 * std::sin(k), 0, 0}, {0, 8, 0}, 2.5 + 0.1 * k);
        sections.push_back({skNK::NKSharedHandle<nk_spline>(nk::toRecord(arc))});
    }
    skVek::ZRTSkinParameters parameters;
    parameters.mDeviationTolerance = 1e-3;
    // Each section needs its own start and end, here the whole curve from 0 to 1.
    parameters.mRangeStarts.assign(sections.size(), 0);
    parameters.mRangeEnds.assign(sections.size(), 1);
    for (auto _ : state) {
        skVek::ZRTSkin skin;
        skin.setInputs(sections, {}, {}, 1e-3, 1e-3);
        skLinear::Point a, b;
        if (!skin.computeSurfaces(parameters) || skin.getMaxDeviation(a, b) > 1e-3)
            state.SkipWithError("the skin must pass within 1e-3 of its sections");
    }
}

void fitScan(benchmark::State& state) {
    const auto height = [](double x, double y) { return 1 + 0.3 * std::sin(0.5 * x) * std::cos(0.3 * y); };
    const skGeom::CompactMesh points = meshes::grid(
        999, 999, [&](double u, double v) { return skLinear::Point(10 * u, 10 * v, height(10 * u, 10 * v)); });
    TotDataTree scan(points.getNumVertices(), points.getVertices());
    const skNK::NKSharedHandle<nk_surface> flat(
        nk::toRecord(nk::extruded(nk::line({0, 0, 0}, {10, 0, 0}), {0, 10, 0})));
    skVek::FitScanParameters parameters;
    parameters.mCopyInputSurface = false;
    for (auto _ : state) {
        skVek::FitScan fit(parameters);
        fit.inputSurface(flat);
        fit.setScanPoints(&scan);
        const bool fitted = fit.createResultSurface() == 0;
        // The height is compared at the x and y the fitted point really has, so a sideways slide
        // does not count as an error. The scan lies between z = 0.7 and 1.3, so the flat input at
        // z = 0 would fail.
        const nk::Vec3 point = nk::flatten(fit.resultSurface().get()).point({0.4, 0.7});
        if (!fitted || std::abs(point.z - height(point.x, point.y)) > 0.01)
            state.SkipWithError("the fit must lie on the scan");
    }
}

BENCHMARK(skinSections)->Name("skin/20")->Unit(benchmark::kMillisecond);
BENCHMARK(fitScan)->Name("refit/scan")->Unit(benchmark::kMillisecond);

}  // namespace
