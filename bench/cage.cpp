#include <benchmark/benchmark.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivMoveCV.h>

#include "TestCage.h"

namespace {

/// One mouse event: a move of an inner vertex, with its transaction and commit.
void drag(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const fixtures::TestCage cage(fixtures::grid(side, side));
    const skGeom::TopoMeshVertex vertex = cage.vertex(side / 2 * (side + 2));
    skLinear::Point target = vertex.point();
    for (auto _ : state) {
        target[2] += 1e-3;
        skVek::SubdivMoveCV::moveCV(cage, {{vertex, target}});
    }
    if (vertex.point() != target) state.SkipWithError("the vertex did not follow");
}

/// An extrusion of an inner face, one offset and the undo of both.
void extrude(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const fixtures::TestCage cage(fixtures::grid(side, side));
    const int face = side / 2 * (side + 1);
    const auto start = cage.alg().createUndoState();
    for (auto _ : state) {
        skVek::SubdivExtrudeFaces extrusion;
        extrusion.extrude(cage, cage.faces({face}));
        extrusion.offset({0, 0, 1}, 1);
        if (cage.face(face).edge().vertex().point()[2] != 1) state.SkipWithError("the face did not rise");
        cage.alg().resetToState(*start);
    }
}

BENCHMARK(drag)->Name("cage/drag")->Arg(30)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(extrude)->Name("cage/extrude")->Arg(30)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
