#include <nk/flatten.h>
#include <quillory/ZRTSmoothSurface.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

/// A bicubic on [0, 1]² of nu x nv uniform spans: a long wave in u with a little noise at every control point.
nk::Surface noisyWave(int nu, int nv) {
    nk::Surface surface(nk::Basis::uniform(3, nu, {0, 1}), nk::Basis::uniform(3, nv, {0, 1}), 3);
    for (int j = 0; j < surface.v.count(); ++j) {
        for (int i = 0; i < surface.u.count(); ++i) {
            const double noise = 43758.5453 * std::sin(12.9898 * i + 78.233 * j);
            surface.setCv(i, j,
                          {static_cast<double>(i) / nu, static_cast<double>(j) / nv,
                           0.1 * std::sin(6.0 * i / nu) + 0.01 * (noise - std::floor(noise) - 0.5)});
        }
    }
    return surface;
}

/// The largest second difference of the heights of the control points along either direction. Their spacing is left
/// out: the smoothing evens it out towards a clamped end, which can make it bend more there.
double largestSecondDifference(const nk::Surface& surface) {
    double largest = 0;
    for (int j = 0; j < surface.v.count(); ++j) {
        for (int i = 0; i < surface.u.count(); ++i) {
            const double middle = surface.cv(i, j).z;
            if (i > 0 && i + 1 < surface.u.count())
                largest = std::max(largest, std::abs(surface.cv(i - 1, j).z - 2 * middle + surface.cv(i + 1, j).z));
            if (j > 0 && j + 1 < surface.v.count())
                largest = std::max(largest, std::abs(surface.cv(i, j - 1).z - 2 * middle + surface.cv(i, j + 1).z));
        }
    }
    return largest;
}

template <int nu, int nv>
void smoothSurface(benchmark::State& state) {
    const nk::Surface net = noisyWave(nu, nv);
    const skNK::NKSharedHandle<nk_surface> input(nk::toRecord(net));
    const double before = largestSecondDifference(net);
    for (auto _ : state) {
        skVek::ZRTSmoothSurface smoother(input);
        skNK::NKSharedHandle<nk_surface> result;
        const bool smoothed = smoother.smooth(1, 1, false, 0, false);
        smoother.getResult(result);
        if (!smoothed || !(largestSecondDifference(nk::flatten(result.get())) < before))
            state.SkipWithError("the smoothing must lower the largest second difference of the net");
    }
}

BENCHMARK_TEMPLATE2(smoothSurface, 64, 64)->Name("smooth/surface/64")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE2(smoothSurface, 256, 256)->Name("smooth/surface/256")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE2(smoothSurface, 16, 1024)->Name("smooth/surface/16x1024")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE2(smoothSurface, 1024, 16)->Name("smooth/surface/1024x16")->Unit(benchmark::kMillisecond);

}  // namespace
