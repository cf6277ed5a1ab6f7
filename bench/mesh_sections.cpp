#include "meshes.h"

#include <quillory/MeshSections.h>

#include <benchmark/benchmark.h>

namespace {

using namespace skLinear;

void sectionMesh(benchmark::State& state) {
    const skGeom::CompactMesh torus = meshes::torus(30, 10, 1000, 500);
    const skGeom::BoundingBox box(Point(-39.6, -40, -10), Point(40, 40, 10));
    for (auto _ : state) {
        skUtil::Progress progress;
        skVek::SplineList loops;
        skVek::MeshXYZSections()(progress, torus, {}, box, {0.8f, 0, 0}, 1e-6, 1e-4f, true, {}, {}, &loops, nullptr,
                                 nullptr);
        if (loops.size() != 150) state.SkipWithError("the planes must give 150 loops");
    }
}

BENCHMARK(sectionMesh)->Name("section/mesh")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
