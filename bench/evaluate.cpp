/*
 * Times the evaluation of a point and its two first derivatives at a million parameter pairs on a
 * wave surface, once row by row with a converted matrix and once scattered without it. Both runs
 * share one template, which converts the surface before the timing and checks the sums after it.
 */
#include <quillory/ms_evaluate.h>
#include <quillory/ms_pow_matrix.h>

#include "NurbsFixtures.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSpans = 32;
constexpr int kPoints = 1'000'000;

/// Times `MS_evaluate_1` at `parameters(k)`, and checks the sum of the results against the flat surface's.
template <class Parameters>
void evaluateWave(benchmark::State& state, bool withGrid, Parameters parameters) {
    const nk::Surface flat = fixtures::wave(kSpans);
    const nk::Owned<nk_surface> surface(nk::toRecord(flat));
    MS_Pow_Matrix* grid = withGrid ? MS_pow_matrix_convert(surface.get(), -1) : nullptr;
    nk::Vec3 sum;
    for (auto _ : state) {
        sum = {};
        for (int k = 0; k < kPoints; ++k) {
            const nk::Vec2 uv = parameters(k);
            double point[3], du[3], dv[3];
            MS_evaluate_1(uv.x, uv.y, surface.get(), point, du, dv, grid);
            // The opposite signs make swapped derivatives show up in the sum.
            sum += nk::Vec3::load(point) + nk::Vec3::load(du) - nk::Vec3::load(dv);
        }
    }
    MS_pow_matrix_delete(&grid);

    nk::Vec3 expected;
    for (int k = 0; k < kPoints; ++k) {
        const nk::SurfacePoint s = flat.evaluate(parameters(k), 1);
        expected += s.point + s.du - s.dv;
    }
    // Written as a negation so that a NaN fails too.
    if (!(distance(sum, expected) < 1e-4)) state.SkipWithError("wrong points or derivatives");
}

void evaluateGrid(benchmark::State& state) {
    evaluateWave(state, true, [](int k) { return kSpans / 999.0 * nk::Vec2{1.0 * (k % 1000), 1.0 * (k / 1000)}; });
}

void evaluateScattered(benchmark::State& state) {
    const auto fraction = [](double x) { return x - static_cast<int>(x); };
    evaluateWave(state, false, [&](int k) {
        // Neighbouring points fall far apart: k = 1 gives u near 24.2 and k = 2 near 16.3.
        return kSpans * nk::Vec2{fraction(0.7548776662 * k), fraction(0.5698402910 * k)};
    });
}

BENCHMARK(evaluateGrid)->Name("evaluate/grid")->Unit(benchmark::kMillisecond);
BENCHMARK(evaluateScattered)->Name("evaluate/scattered")->Unit(benchmark::kMillisecond);

}  // namespace
