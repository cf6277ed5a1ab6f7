/*
 * Times a fillet flange and a french seam on a curved panel with a rail of 100 spans. The flange
 * is timed in two parts: its preparation for cross-sections, and the cutting of single sections,
 * which needs that preparation done first. Each benchmark builds its input outside the timed loop
 * and reports an error when the result is wrong.
 */
#include "CurvedPanel.h"

#include <quillory/AutoStitch.h>
#include <quillory/FilletFlange.h>

#include <benchmark/benchmark.h>

namespace {

using namespace skVek;

/// A rail of 100 spans over 32 faces.
FilletFlange panelFlange() {
    FilletFlange flange;
    // The 8 by 4 faces take 32 zeros, one for each face; the rail below is a single curve with a
    // single zero.
    flange.loadBaseObjects(fixtures::panelFaces(8, 4), std::vector<int>(32));
    flange.loadRail({skNK::NKSharedHandle<nk_curve>(toCurve(fixtures::panelRail(100)))}, {0});
    flange.parameters().mFilletRadius = 2;
    return flange;
}

void initialiseFlange(benchmark::State& state) {
    FilletFlange flange = panelFlange();
    for (auto _ : state)
        if (flange.initialiseForCrossSections(FilletFlange::kFromWall) != FilletFlange::kSuccess)
            return state.SkipWithError("the flange must build");
}

void flangeSection(benchmark::State& state) {
    FilletFlange flange = panelFlange();
    flange.initialiseForCrossSections(FilletFlange::kFromWall);
    CrossSectionGeometry section;
    double t = 0;
    for (auto _ : state) {
        // Adding this fraction modulo 1 scatters the parameters over the rail, 0.755, 0.510, 0.265
        // and so on, so that successive calls do not ask for neighbouring sections.
        t = std::fmod(t + 0.7548776662, 1.0);
        if (!flange.createCrossSection01(t, nullptr, &section)) return state.SkipWithError("a section is missing");
    }
    // Just the last section is checked: its start must have the height of the panel at the same x
    // and y.
    const skLinear::Point& start = section.mStartPoint;
    if (std::abs(fixtures::panelPoint({start[0], start[1]}).z - start[2]) > 1e-6)
        state.SkipWithError("a section must start on the panel");
}

void frenchSeam(benchmark::State& state) {
    const auto panel = fixtures::record(fixtures::panelSurface());
    const auto curve = fixtures::curveRecord(fixtures::panelRail(100));
    std::vector<nk_ob*> sides{panel.get()};
    std::vector<nk_curve*> rail{curve.get()};
    std::vector<int> flags{0};
    AutoStitchParameters parameters;
    parameters.mValue7 = parameters.mValue9 = 0.01;
    parameters.mValue8 = 0.1;
    parameters.mTrimSeams = true;
    AutoStitch seam(parameters);
    seam.loadSideA(sides, flags);
    seam.loadRail(rail, flags);
    for (auto _ : state) seam.doStitching();
    const int stitches = nk_count(seam.sideAStitches().get());
    // A count of 1000 stitches asks for 2001 here, one for the outline of the face and two for
    // each stitch.
    if (stitches < 1000 || nk_count(seam.sideASeamFace().get()) != 1 + 2 * stitches)
        state.SkipWithError("each row must have a thousand stitches, with two holes each");
}

BENCHMARK(initialiseFlange)->Name("flange/initialise")->Unit(benchmark::kMillisecond);
BENCHMARK(flangeSection)->Name("flange/section")->Unit(benchmark::kMicrosecond);
BENCHMARK(frenchSeam)->Name("seam/french")->Unit(benchmark::kMillisecond);

}  // namespace
