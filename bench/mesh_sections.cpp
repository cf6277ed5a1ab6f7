/*
 * Times the cutting of a torus mesh by a row of planes across x, and checks that the last run gave
 * closed loops in the right number.
 */
#include "meshes.h"

#include <nk/flatten.h>
#include <quillory/MeshSections.h>

#include <benchmark/benchmark.h>

namespace {

using namespace skLinear;

void sectionMesh(benchmark::State& state) {
    const skGeom::CompactMesh torus = meshes::torus(30, 10, 1000, 500);
    const skGeom::BoundingBox box(Point(-39.6, -40, -10), Point(40, 40, 10));
    skVek::SplineList loops;
    for (auto _ : state) {
        skUtil::Progress progress;
        loops.clear();
        skVek::MeshXYZSections()(progress, torus, {}, box, {0.8f, 0, 0}, 1e-6, 1e-4f, true, {}, {}, &loops, nullptr,
                                 nullptr);
    }

    const auto isClosed = [](const auto& loop) {
        const nk::Spline curve = nk::flatten(loop.get());
        return curve.valid() && distance(curve.startPoint(), curve.endPoint()) <= 1e-4;
    };
    // Planes 0.8 apart from x = -39.6 to 39.6 make 100. The 50 with |x| < 20 pass through the hole
    // and give two loops each, the other 50 give one.
    if (loops.size() != 150 || !std::all_of(loops.begin(), loops.end(), isClosed))
        state.SkipWithError("the planes must give 150 closed loops");
}

BENCHMARK(sectionMesh)->Name("section/mesh")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
