// Cuts three rounded edges back at the corner of a block, and draws the corner before and after.

#include "Scene.h"

#include <nk/closest.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <quillory/CornerBlend.h>

#include <cstdio>

namespace {

using namespace nk;
using example::require;

skNK::NKSharedHandle<nk_surface> handle(const Surface& surface) { return skNK::NKSharedHandle(toRecord(surface)); }

void draw(example::Scene& scene, const Surface& surface, example::Colour colour) {
    scene.addSurface([&](double s, double t) { return toPoint(surface.point(surface.domain().at(s, t))); }, colour);
}

void draw(example::Scene& scene, const Spline& curve, example::Colour colour) {
    scene.addCurve([&](double t) { return toPoint(curve.point(curve.domain().at(t))); }, colour);
}

}  // namespace

int main(int argc, char** argv) {
    // Quarter rounds of radius 2, 3 and 6 along x, y and z, on a block whose corner is the origin.
    // The first runs from (0, 2, 0) to (0, 0, -2), so it meets the top at y = 2; the second meets
    // it at x = 3. The third ends at z = 0, level with the top.
    const Surface rounds[] = {extruded(arc({0, 2, -2}, {0, 0, 2}, {0, -2, 0}, kPi / 2), {16, 0, 0}),
                              extruded(arc({3, 0, -3}, {0, 0, 3}, {-3, 0, 0}, kPi / 2), {0, 16, 0}),
                              extruded(arc({6, 6, -12}, {0, -6, 0}, {-6, 0, 0}, kPi / 2), {0, 0, 12})};
    const Surface top = extruded(line({0, 0, 0}, {16, 0, 0}), {0, 16, 0});

    skVek::CornerBlend blend;
    // The order of the rounds matters: the results below are read by the same index and compared
    // with the round at that place.
    blend.inputSurfaces(handle(rounds[0]), handle(rounds[1]), handle(rounds[2]), handle(top));
    skVek::CornerBlendParameters parameters;
    parameters.mFilletRadius = 6;
    parameters.mContinuity = 2;
    // The results are read only after this check.
    require(blend.doBlend(parameters) == skVek::CornerBlend::kSuccess, "the corner blend");

    const example::Colour colours[] = {example::kSteel, example::kGreen, example::kSand};
    example::Scene scene;
    scene.viewFrom({-1, -1, 0.8});
    for (int i = 0; i < 3; ++i) draw(scene, rounds[i], colours[i]);

    // Moves the blended corner to the side of the untouched one.
    scene.place({19, -19, 0});
    draw(scene, flatten(blend.projectedFillet().get()), example::kRed);
    // The largest distance from 51 points on each cut edge to the round it was cut from. The
    // division by 50.0 keeps the fractions; k / 50 would be 0 up to the last point.
    double farthest = 0;
    for (int i = 0; i < 3; ++i) {
        const skVek::BlendGeometry& geometry = blend.getGeometry()[i];
        const Spline cut = flatten(geometry.mBoomerangEdge.get());
        draw(scene, flatten(geometry.mConvertedSurface.get()), colours[i]);
        draw(scene, cut, example::kInk);
        const SurfaceProjector round(rounds[i]);
        for (int k = 0; k <= 50; ++k)
            farthest = std::max(farthest, round.closest(cut.point(cut.domain().at(k / 50.0))).distance);
    }
    std::printf("The cut edges lie within %.1e of their rounds.\n", farthest);
    require(farthest < 1e-3, "the accuracy of the cuts");
    scene.write(argc, argv, "corner_blend");
}
