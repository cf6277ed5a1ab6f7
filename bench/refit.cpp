#include "meshes.h"

#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>
#include <parlo/tolerances.h>
#include <quillory/ZRTRefitSurfaces.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

#include <benchmark/benchmark.h>

namespace {

/// The saddle z = 0.08(x^2 - y^2) + 0.03x over [-3, 3]^2 in `cells` x `cells` square cells of two triangles, and a flat
/// bicubic start of one span, 2 above it, refitted onto it by closest point.
void refitClosest(benchmark::State& state, int cells) {
    skGeom::CompactMesh saddle = meshes::grid(cells, cells, [](double u, double v) {
        const double x = 6 * u - 3, y = 6 * v - 3;
        return skLinear::Point(x, y, 0.08 * (x * x - y * y) + 0.03 * x);
    });
    nk::Surface start = nk::extruded(nk::line({-2.2, -2.5, 2}, {2.6, -2.5, 2}), {0, 4.4, 0});
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
        start = nk::elevated(start, direction, 3);
    const skVek::ZRTRefitSurfaces::Objects inputs{{skNK::NKSharedHandle<nk_surface>(nk::toRecord(start)), {}}};

    skVek::ZRTRefitSurfaces::Objects results;
    bool ran = false;
    for (auto _ : state) {
        skGeom::MeshCache cache;
        skVek::ZRTRefitSurfaces refit;
        refit.setInputMesh(saddle, cache);
        refit.setInputObjects(inputs);
        refit.setParameters(3, false, 0);
        if ((ran = refit.run())) refit.getResults(results);
    }
    if (!ran) return state.SkipWithError("the refit must succeed");

    // Over the mesh, as sampled far finer than its spans.
    const nk::Surface result = nk::flatten(results.front().first.get());
    skGeom::MeshCache cache;
    const skGeom::TriangleTree& tree = cache.getOctreeTris(saddle)->tree();
    constexpr int kSamples = 100;
    double worst = 0;
    for (int j = 0; j <= kSamples; ++j)
        for (int i = 0; i <= kSamples; ++i) {
            const nk::Vec3 point = result.point(result.domain().at(1.0 * i / kSamples, 1.0 * j / kSamples));
            // Beyond the rim the refit goes on as it bends least.
            if (std::abs(point.x) <= 3 && std::abs(point.y) <= 3)
                worst = std::max(worst, tree.closest(nk::toPoint(point))->distance);
        }
    state.counters["spans"] = result.u.spans() * result.v.spans();
    if (!(worst <= get_crv_fit_tolerance())) state.SkipWithError("the refit must lie within the tolerance of the mesh");
}

BENCHMARK_CAPTURE(refitClosest, 50k, 160)->Name("refit/closest/50k")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refitClosest, 500k, 500)->Name("refit/closest/500k")->Unit(benchmark::kMillisecond);

}  // namespace
