/*
 * Times the uniform tessellation of a double torus cage at level 5 and checks the number of faces.
 * The cage is read from the directory in QUILLORY_DATA; without that variable the benchmark is
 * skipped with an error.
 */
#include <benchmark/benchmark.h>
#include <quillory/LimnSubdiv.h>

#include <cstdlib>

#include "Polygons.h"

namespace {

void subdivideUniform(benchmark::State& state) {
    const char* data = std::getenv("QUILLORY_DATA");
    if (!data) return state.SkipWithError("QUILLORY_DATA is not set");
    const auto cage = fixtures::topoMeshOf(fixtures::readOff(std::string(data) + "/cages/double_torus.off"));
    for (auto _ : state) {
        const sk::Reference<skGeom::TopoMesh> fine = skVek::uniformTessellation(*cage, 5);
        if (!fine || fine->numFaces() != 231936) return state.SkipWithError("wrong number of faces");
    }
}

BENCHMARK(subdivideUniform)->Name("subdivide/uniform")->Unit(benchmark::kMillisecond);

}  // namespace
