/*
 * Times the sectioning of a real model's faces by 20 parallel planes, then checks the curves of
 * the last run for position and total length. Without the model the benchmark is skipped with an
 * error.
 */
#include "RealModels.h"

#include <nk/ArcLength.h>
#include <quillory/NurbsSections.h>

#include <benchmark/benchmark.h>

namespace {

using namespace skLinear;

void sectionTop(benchmark::State& state) {
    const std::optional<fixtures::RealModel> model = fixtures::readRealModel("top");
    if (!model) return state.SkipWithError(fixtures::kNoRealModels);
    const nk::Owned<nk_shell> shell = model->looseShell();
    skNK::NKSharedHandle<nk_ob> faces(shell->first);
    std::list<Plane> planes;
    for (int k = 0; k < 20; ++k) planes.emplace_back(Point(-112.3 + 5 * k, 0, 0), Normal::x);

    skVek::SplineList splines;
    for (auto _ : state) {
        skUtil::Progress progress;
        splines.clear();
        skVek::NurbsArbitrarySections()(progress, faces, planes, 1e-4, 0, splines, nullptr);
    }
    // The shell owns the faces, so the handle has to let go of the first one before both are
    // destroyed.
    faces.release();

    double length = 0;
    double offPlane = 0;
    for (const auto& spline : splines) {
        length += nk_len_bs(spline.get(), 0, nullptr);
        const nk::Box box = nk::flatten(spline.get()).box();
        // The remainder is the signed distance to the nearest plane of the row: x = -107.2999
        // gives 5.0001, and so 0.0001.
        for (const double x : {box.min.x, box.max.x})
            offPlane = std::max(offPlane, std::abs(std::remainder(x + 112.3, 5)));
    }
    if (offPlane > 1e-4) state.SkipWithError("the sections must lie in their planes");
    if (std::abs(length - 7614.5) > 1) state.SkipWithError("the sections must be 7614.5 long");
}

BENCHMARK(sectionTop)->Name("section/top")->Unit(benchmark::kMillisecond);

}  // namespace
