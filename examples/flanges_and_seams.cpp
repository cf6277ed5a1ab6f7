// Turns a flange down from the wavy edge of a crowned panel, and sews each of the five seams along a strip of it.

#include "Scene.h"

#include <nk/fitter.h>
#include <nk/flatten.h>
#include <nk/queries.h>
#include <nk/ring.h>
#include <quillory/AutoStitch.h>
#include <quillory/FilletFlange.h>

#include <cstdio>

namespace {

using namespace skVek;
using example::Scene;
using skNK::NKSharedHandle;

// The crown peaks at z = 0 over (20, 6). The panel, the cloth and both rails take their heights
// from here, so each rail lies on its surface to within the fitting tolerance.
nk::Vec3 crowned(double x, double y) { return {x, y, -0.006 * (x - 20) * (x - 20) - 0.01 * (y - 6) * (y - 6)}; }

NKSharedHandle<nk_surface> surfaceOf(const std::function<nk::Vec3(nk::Vec2)>& function) {
    return NKSharedHandle<nk_surface>(toRecord(nk::fitSurface(function, {.tolerance = 1e-5})->surface));
}

NKSharedHandle<nk_curve> curveOf(const std::function<nk::Vec3(double)>& function) {
    return NKSharedHandle<nk_curve>(toCurve(nk::fitCurve(function, {.tolerance = 1e-5})->spline));
}

void draw(Scene& scene, const nk_surface* record, example::Colour colour, int steps) {
    // A record that yields no valid surface draws nothing, which covers a seam style that leaves
    // side B empty.
    const nk::Surface surface = nk::flatten(record);
    if (surface.valid())
        scene.addSurface([&](double u, double v) { return toPoint(surface.point(surface.domain().at(u, v))); }, colour,
                         steps);
}

void drawFlange(Scene& scene) {
    const auto edge = [](double t) { return 1.5 * std::sin(2 * nk::kPi * t); };
    FilletFlange flange;
    // The panel spans x from -10 to 50 and y from -6 to 18. The rail, with x from 0 to 40 and y
    // within 1.5 of 0, stays well inside it.
    flange.loadBaseObjects({surfaceOf([](nk::Vec2 p) { return crowned(60 * p.x - 10, 24 * p.y - 6); })}, {0});
    flange.loadRail({curveOf([&](double t) { return crowned(40 * t, edge(t)); })}, {0});
    FilletFlangeParameters& parameters = flange.parameters();
    parameters.mWallFlip = parameters.mFilletFlip = true;
    parameters.mFilletContinuity = kG2Curvature;
    // The radius goes from 1.5 at the start of the rail to 3.5 at its end.
    parameters.mFilletRadiusFunction.AddValuePair(0, 1.5);
    parameters.mFilletRadiusFunction.AddValuePair(1, 3.5);
    parameters.mFlangeAngle = 75;
    parameters.mFlangeLength = 3;
    example::require(flange.initialiseForCrossSections(flange.rebuildWhat()) == FilletFlange::kSuccess,
                     "building the flange");

    // Each call computes a section afresh. addSurface samples four corners for each of its 32 x 32
    // cells, so a surface costs 4096 sections, and the green one, which asks twice per point,
    // 8192.
    const auto at = [&](double t) {
        CrossSectionGeometry section;
        example::require(flange.createCrossSection01(t, nullptr, &section), "a cross section");
        return section;
    };
    // Draws the panel from where the section starts (v = 0) to y = 14 (v = 1) at constant x, and
    // so leaves out the part that the flange replaces.
    const auto panel = [&](double t, double v) {
        const skLinear::Point start = at(t).mStartPoint;
        return toPoint(crowned(start[0], start[1] + v * (14 - start[1])));
    };
    // v goes in unscaled, so this counts on a section curve that runs from 0 to 1.
    const auto fillet = [&](double t, double v) { return toPoint(nk::flatten(at(t).mSection.get()).point(v)); };
    scene.addSurface(panel, example::kSteel, 32);
    scene.addSurface(fillet, example::kSand, 32);
    scene.addSurface([&](double t, double v) { return lerp(at(t).mFlangeStart, at(t).mFlangeEnd, v); }, example::kGreen,
                     32);
    std::printf("flange: wall %.2f high, sections from %.3f to %.3f\n", flange.calculateWallHeight(),
                flange.hemFlange().crossSectionRange().min, flange.hemFlange().crossSectionRange().max);
}

void drawSeam(Scene& scene, int style) {
    // The cloth is 6 wide and 10 long, with the rail along its middle at x = 20. The two handles
    // own the records while side and rail hold bare pointers, so the handles have to outlive the
    // sewing.
    const auto cloth = surfaceOf([](nk::Vec2 p) { return crowned(17 + 6 * p.x, 1 + 10 * p.y); });
    const auto line = curveOf([](double t) { return crowned(20, 1 + 10 * t); });
    std::vector<nk_ob*> side{cloth.get()};
    std::vector<nk_curve*> rail{line.get()};
    std::vector<int> flags{0};
    AutoStitchParameters parameters;
    parameters.mSeamStyle = style;
    parameters.mValue2 = parameters.mValue5 = parameters.mValue9 = 0.4;
    parameters.mValue3 = 1.5;
    parameters.mValue7 = 0.25;
    parameters.mValue8 = 1.5;
    AutoStitch seam(parameters);
    seam.loadSideA(side, flags);
    seam.loadRail(rail, flags);
    example::require(seam.doStitching() == AutoStitch::kSuccess, "sewing a seam");

    if (!seam.sideBSeam()) draw(scene, cloth.get(), example::kSteel, 24);
    draw(scene, seam.sideASeam().get(), example::kSand, 32);
    draw(scene, seam.sideBSeam().get(), example::kSand, 32);
    int stitches = 0;
    for (const auto& shell : {seam.sideAStitches(), seam.sideBStitches()})
        for (const nk_face* face : nk::ring(shell ? shell->first : nullptr)) {
            draw(scene, face->surface, example::kRed, 10);
            ++stitches;
        }
    std::printf("seam style %d: %d stitches\n", style, stitches);
}

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    scene.viewFrom({0.25, -1, 0.8});
    drawFlange(scene);
    for (int style = 1; style <= 5; ++style) {
        // Shifts of -16, -8, 0, 8 and 16 leave gaps of 2 between cloths 6 wide, and y = -20 puts
        // the row on the eye's side of the panel.
        scene.place({8.0 * (style - 3), -20, -4});
        drawSeam(scene, style);
    }
    scene.write(argc, argv, "flanges_and_seams");
}
