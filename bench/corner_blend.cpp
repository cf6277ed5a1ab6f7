#include "BoxCorner.h"

#include <nk/flatten.h>
#include <quillory/CornerBlend.h>

#include <benchmark/benchmark.h>

namespace {

/// A radius of 4 cuts along parameter lines; any other makes the side blends be refitted.
void blendCorner(benchmark::State& state) {
    const auto corner = fixtures::boxCorner();
    const auto handle = [&](int i) { return skNK::NKSharedHandle<nk_surface>(nk::toRecord(corner[i])); };
    skVek::CornerBlendParameters parameters;
    parameters.mFilletRadius = static_cast<double>(state.range(0));
    for (auto _ : state) {
        skVek::CornerBlend blend;
        blend.inputSurfaces(handle(0), handle(1), handle(2), handle(3));
        if (blend.doBlend(parameters) != skVek::CornerBlend::kSuccess) state.SkipWithError("the corner must blend");
    }
}

BENCHMARK(blendCorner)->Name("blend/corner")->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
