/*
 * Times 100000 ray picks on a torus mesh, with the octree and the adjacency built beforehand, and
 * checks the number of hits.
 */
#include "meshes.h"

#include <quillory/Pick.h>
#include <strata/MeshAdjacency.h>
#include <strata/Octree.h>

#include <benchmark/benchmark.h>

namespace {

void pickMesh(benchmark::State& state) {
    const skGeom::CompactMesh torus = meshes::torus(30, 10, 1000, 500);
    const skGeom::Octree octree(torus);
    const skGeom::OctreeTris triangles(torus, octree);
    const skGeom::MeshAdjTris adjacency(torus);
    // Maps the fraction of x to [-40, 40), the full width of the torus.
    const auto spread = [](double x) { return 80 * (x - std::floor(x)) - 40; };
    for (auto _ : state) {
        int hits = 0;
        for (int k = 0; k < 100000; ++k) {
            // The direction has length 1: a ray sinks from z = 20 to 0 over 25 units, drifting 9
            // in x and 12 in y.
            skVek::RayPick pick({spread(0.7548776662 * k), spread(0.5698402910 * k), 20}, {0.36, 0.48, -0.8});
            hits += pick.evalMesh(torus, octree, adjacency);
        }
        if (std::abs(hits - 51784) > 5) state.SkipWithError("the rays must give 51784 hits, give or take grazing ones");
    }
}

BENCHMARK(pickMesh)->Name("pick/mesh")->Unit(benchmark::kMillisecond);

}  // namespace
