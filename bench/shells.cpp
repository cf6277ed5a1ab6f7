/*
 * Times the meshing of loose faces and their stitching into a closed shell, on a real model and on
 * a torus cut into tiles. Both kinds of input go through the same two functions, which take an
 * optional model and skip with an error when there is none. The checks of each pass run with the
 * clock paused. The tiled torus comes in 100 and 10000 faces, which shows how the cost grows with
 * their number.
 */
#include <benchmark/benchmark.h>
#include <nk/reshape.h>
#include <quillory/ShellBoundaries.h>
#include <quillory/StitchSurfaces.h>
#include <quillory/tessKelpie.h>

#include "MeshMeasures.h"
#include "RealModels.h"

namespace {

using fixtures::RealModel;

// Shared by the meshing and the stitching, so changing it shifts both sets of timings and the
// triangle counts.
constexpr double kTolerance = 0.017;

void tessellate(benchmark::State& state, const std::optional<RealModel>& model, int mostTriangles) {
    if (!model) return state.SkipWithError(fixtures::kNoRealModels);
    const auto shell = model->looseShell();
    for (auto _ : state) {
        sk::list<skGeom::MeshPlacement> placements;
        skVek::tessKelpieForRP(shell.get(), placements, kTolerance, 0);

        state.PauseTiming();
        double area = 0;
        int triangles = 0;
        std::size_t meshed = 0;
        for (const skGeom::MeshPlacement& placement : placements) {
            const sk::Reference<skGeom::CompactMesh> mesh = placement.mesh;
            // A face without a mesh adds no area and no triangles, and is left out of the count,
            // which then falls short of the model's faces.
            area += mesh ? meshes::area(*mesh) : 0;
            triangles += mesh ? mesh->getNumTriangles() : 0;
            meshed += mesh ? 1 : 0;
        }
        state.counters["triangles"] = triangles;
        // The relative error may be 0.2 percent, so an area of 1000 may come out between 998 and
        // 1002. The model must have its area set.
        if (std::abs(area / *model->area - 1) > 0.002) state.SkipWithError("the area is wrong");
        if (meshed != model->faces.size()) state.SkipWithError("a face is lost");
        if (triangles > mostTriangles) state.SkipWithError("there are too many triangles");
        state.ResumeTiming();
    }
}

void stitch(benchmark::State& state, const std::optional<RealModel>& model) {
    if (!model) return state.SkipWithError(fixtures::kNoRealModels);
    const auto originals = model->looseFaces();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<skNK::NKSharedHandle<nk_face>> faces;
        // Each pass stitches fresh copies, so the originals stay loose for the next one.
        for (const auto& face : originals) faces.emplace_back(nk_copy(face.get()));
        state.ResumeTiming();

        skVek::StitchSurfaces stitcher;
        stitcher.computeInitialShell(faces);
        stitcher.stitch(kTolerance, nullptr);
        stitcher.divideShellByConnectivity();

        state.PauseTiming();
        skVek::ShellBoundaries boundaries(stitcher.getDividedShells().front().get());
        boundaries.compute();
        // A closed result is one connected shell without boundaries; a gap left by the stitching
        // would show up as a boundary or a second shell.
        if (stitcher.getDividedShells().size() != 1 || boundaries.getNumBoundaries() != 0)
            state.SkipWithError("the shell is not closed");
        if (nk_count(stitcher.getDividedShells().front().get()) != std::ssize(originals))
            state.SkipWithError("a face is lost");
        // The shells are dropped while the clock is still paused.
        stitcher.getDividedShells().clear();
        state.ResumeTiming();
    }
}

/// A torus in about `faces` patches of about the same size whatever their number, to show how the cost grows.
RealModel tiledTorus(std::int64_t faces) {
    // Rounded to a whole number of tiles each way: 100 faces give 10 by 10, and 50 would give 7 by
    // 7, or 49.
    const double side = std::round(std::sqrt(static_cast<double>(faces)));
    const nk::Surface torus = fixtures::torus(3 * side, side);
    RealModel model;
    model.diagonal = 11 * side;
    // The area of a torus is 4 pi^2 R r, here with R = 3 side and r = side. Over side^2 tiles that
    // leaves 12 pi^2, about 118, for each, whatever their number.
    model.area = 12 * nk::kPi * nk::kPi * side * side;
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            // Since side is a double, nothing is truncated: with side = 10, tile 3 runs from 1.2
            // to 1.6. Neighbours compute their common border by the same expression, so it agrees
            // exactly.
            const nk::Rect tile{{4 * i / side, 4 * (i + 1) / side}, {4 * j / side, 4 * (j + 1) / side}};
            const auto outline = fixtures::polygonLoop({tile.at(0, 0), tile.at(1, 0), tile.at(1, 1), tile.at(0, 1)});
            model.faces.push_back({nk::restricted(torus, tile), {outline}});
        }
    }
    return model;
}

void tessellateTop(benchmark::State& state) { tessellate(state, fixtures::readRealModel("top"), 184'600); }
void stitchTop(benchmark::State& state) { stitch(state, fixtures::readRealModel("top")); }
void tessellateTiles(benchmark::State& state) { tessellate(state, tiledTorus(state.range(0)), 500'000); }
void stitchTiles(benchmark::State& state) { stitch(state, tiledTorus(state.range(0))); }

BENCHMARK(tessellateTop)->Name("tessellate/top")->Unit(benchmark::kMillisecond);
BENCHMARK(stitchTop)->Name("stitch/top")->Unit(benchmark::kMillisecond);
BENCHMARK(tessellateTiles)->Name("tessellate/tiles")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(stitchTiles)->Name("stitch/tiles")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
