// Builds a skin, a sweep, an offset and a filled corner, and measures each.

#include "Scene.h"

#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <quillory/MultiBlend.h>
#include <quillory/ZRTProfile.h>
#include <quillory/ZRTSkin.h>
#include <quillory/ZRTSurfaceOffset.h>

#include <cstdio>

namespace {

using example::require;
using nk::kPi;
using nk::Vec3;
using skLinear::Point;
using Surface = skNK::NKSharedHandle<nk_surface>;

// The lengths of `x` and `y` are the radii, so unequal ones give an ellipse. The curve starts at
// `centre` + `x` and turns towards `y` by `sweep` radians.
skNK::NKSharedHandle<nk_spline> arc(const Vec3& centre, const Vec3& x, const Vec3& y, double sweep) {
    return skNK::NKSharedHandle<nk_spline>(nk::toRecord(nk::arc(centre, x, y, sweep)));
}

void draw(example::Scene& scene, const Surface& handle, example::Colour colour) {
    const nk::Surface surface = nk::flatten(handle.get());
    // The lambda takes u and v as fractions from 0 to 1, which `at` stretches to the surface's own
    // domain.
    scene.addSurface([&](double u, double v) { return toPoint(surface.point(surface.domain().at(u, v))); }, colour);
}

Surface skinVase() {
    std::list<skVek::ZRTSkin::Curves> sections;
    // x and y are a section's half-axes and z its height, from bottom to top: the second is an
    // ellipse 4 by 2.8 at z = -0.5.
    for (const Vec3& size : {Vec3{1, 1, -2}, Vec3{2, 1.4, -0.5}, Vec3{0.9, 0.8, 1.3}, Vec3{1.1, 1.1, 2.5}})
        sections.push_back({arc({0, 0, size.z}, {size.x, 0, 0}, {0, size.y, 0}, 2 * kPi)});
    skVek::ZRTSkin skin;
    skin.setInputs(sections, {}, {}, 1e-3, 1e-3);
    skVek::ZRTSkinParameters parameters;
    parameters.mRangeStarts.assign(sections.size(), 0);
    parameters.mRangeEnds.assign(sections.size(), 1);
    require(skin.computeSurfaces(parameters), "the skin");
    Point a, b;
    std::printf("The skin lies within %.1e of its four sections.\n", skin.getMaxDeviation(a, b));
    return skin.getResults().front();
}

Surface sweepHorn() {
    skVek::ZRTProfile sweep;
    // Half an ellipse from (2, 0, -1) over its top at (0, 0, 2) down to (-2, 0, -1).
    sweep.setRailCurve({arc({0, 0, -1}, {2, 0, 0}, {0, 0, 3}, kPi)});
    // One closed profile round each end of the rail, in the order the rail runs. Both lie in the
    // plane z = -1, square to the rail, which is vertical at its ends.
    sweep.setProfileCurves(
        {{arc({2, 0, -1}, {1, 0, 0}, {0, 1, 0}, 2 * kPi)}, {arc({-2, 0, -1}, {0.2, 0, 0}, {0, 0.5, 0}, 2 * kPi)}}, {},
        {false, false});
    sweep.setParameters({});
    require(sweep.computeSurfaces(), "the sweep");
    skVek::ZRTProfile::Surfaces surfaces;
    skVek::ZRTProfile::Curves ends;
    sweep.getResults(surfaces, ends, false);
    Point a, b;
    std::printf("The sweep lies within %.1e of the exact one.\n", sweep.getDeviation(a, b));
    return surfaces.front();
}

Surface offsetOf(const Surface& surface, double offset) {
    std::vector<skVom::SurfaceData> results;
    std::vector<int> codes;
    std::vector<bool> withinDistance, withinAngle, collapsed;
    std::vector<nk_surface*> failed;
    Point a, b;
    require(skVek::ZRTSurfaceOffset::computeSurfaceOffset({.offset = offset}, {{surface}}, &results, {}, nullptr, {},
                                                          codes, withinDistance, withinAngle, &a, &b, nullptr, nullptr,
                                                          collapsed, failed),
            "the offset");
    // The call above has filled `a` and `b`; the distance between them is the deviation.
    std::printf("The offset lies within %.1e of the exact one.\n", distance(a, b));
    return results.front().surface;
}

void fillCorner(example::Scene& scene) {
    const Vec3 axes[] = {{2, 0, 0}, {0, -2, 0}, {0, 0, 2}};
    skVek::MultiBlend blend;
    for (int k = 0; k < 3; ++k) {
        // Each quarter circle starts where the one before ended, so the three close round an
        // eighth of a sphere of radius 2. For k = 0 the arc runs from (2, 0, 0) to (0, -2, 0) and
        // is extruded along (0, 0, -2), away from the corner.
        const Surface round(
            nk::toRecord(nk::extruded(nk::arc({}, axes[k], axes[(k + 1) % 3], kPi / 2), -axes[(k + 2) % 3])));
        blend.addEdgeContact({new skVom::SurfaceContact(round, 1, 0)});
        draw(scene, round, example::kSteel);
    }
    require(blend.computeSurfaces(), "the corner");
    std::list<Surface> patches;
    blend.getResults(patches);
    for (const Surface& patch : patches) draw(scene, patch, example::kSand);
    std::printf("The corner is filled by %d patches of %d by %d spans.\n", static_cast<int>(patches.size()),
                patches.front()->spansU, patches.front()->spansV);
}

}  // namespace

int main(int argc, char** argv) {
    example::Scene scene;
    draw(scene, skinVase(), example::kSand);
    scene.place({5, 3, 0});
    draw(scene, sweepHorn(), example::kGreen);
    scene.place({10.5, 6.3, 0});
    // Half an ellipse from (2, 0, -1.5) through (1, 0, 0) to (2, 0, 1.5), turned about the z axis:
    // a shell with its waist, of radius 1, at z = 0.
    const Surface shell(
        nk::toRecord(nk::revolved(nk::arc({2, 0, 0}, {0, 0, -1.5}, {-1, 0, 0}, kPi), {}, {0, 0, 1}, 4)));
    draw(scene, shell, example::kSteel);
    draw(scene, offsetOf(shell, 0.4), example::kSand);
    scene.place({16, 9.6, 0});
    fillCorner(scene);
    scene.write(argc, argv, "surface_modelling");
}
