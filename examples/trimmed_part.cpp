// Makes a bush with three bolt holes: trims two planes, stitches them to five cylinders and meshes the solid.

#include "Scene.h"
#include "Solid.h"

#include <nk/build_topology.h>
#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/objects.h>
#include <nk/primitives.h>
#include <quillory/TrimSurfaceAlg.h>
#include <quillory/mo_trim_face.h>
#include <quillory/tessKelpie.h>

#include <cstdio>

namespace {

using example::require;
using example::volumeOf;
using Face = skNK::NKSharedHandle<nk_face>;

// The caps' distance, the cylinders' length and the exact volume all depend on this one value, so
// they change together.
constexpr double kHeight = 1.5;

struct Circle {
    nk::Vec3 centre;
    double radius;

    nk::Spline curve() const { return nk::arc(centre, {radius, 0, 0}, {0, radius, 0}, 2 * nk::kPi); }
};

/// The region inside the first circle and outside the others, at height `z`.
Face cap(std::span<const Circle> circles, double z) {
    // The plane's parameters are its x and y, so the circles serve as cutters as they are.
    nk_surface* plane = nk::toRecord(nk::extruded(nk::line({-6, -6, z}, {6, -6, z}, {-6, 6}), {0, 12, 0}, {-6, 6}));
    // `cutters` holds plain pointers, so `records` keeps the splines alive until trimming is done.
    std::vector<nk::Owned<nk_spline>> records;
    std::list<nk_spline*> cutters;
    for (const Circle& circle : circles) cutters.push_back(records.emplace_back(nk::toRecord(circle.curve())).get());

    // The point (-4, 0) picks the region to keep. It is 4 from the centre, between the radii 2 and
    // 5, and clear of the bolt holes; a change to the circles must leave it there.
    skVek::TrimSurfaceAlg trim(plane, nullptr, cutters, {{-4, 0}}, 0);
    require(trim.execute(), "trimming");
    nk_face* offcuts = trim.unselectedFaces();
    nk_db_face_l(&offcuts);
    TR_setFaceSurface(trim.selectedFaces(), plane);
    // Much finer than the 1e-3 at which `main` stitches the faces.
    MO_trim_face_refit_edges(trim.selectedFaces(), 1e-5);
    return Face(trim.selectedFaces());
}

}  // namespace

int main(int argc, char** argv) {
    // The outer circle must come first, as `cap` keeps its inside. The bolt holes sit about 3.5
    // from the axis, a third of a turn apart.
    const Circle circles[] = {{{}, 5}, {{}, 2}, {{3.5, 0, 0}, 0.6}, {{-1.75, 3.03, 0}, 0.6}, {{-1.75, -3.03, 0}, 0.6}};
    std::vector<Face> faces{cap(circles, 0), cap(circles, kHeight)};
    for (const Circle& circle : circles)
        faces.emplace_back(nk_face_srf(nk::toRecord(nk::extruded(circle.curve(), {0, 0, kHeight}))));

    const auto shell = example::stitchSolid(faces, 1e-3);
    const auto mesh = skVek::tessKelpieForSTL(shell.get(), 0.002, 0);
    // The ring less three holes, times the height: (25 - 4 - 1.08) * pi * 1.5, or about 93.87.
    const double exact = nk::kPi * (5 * 5 - 2 * 2 - 3 * 0.6 * 0.6) * kHeight;
    std::printf("%d triangles enclose %.3f of the exact %.3f\n", mesh->getNumTriangles(), volumeOf(*mesh), exact);
    require(std::abs(volumeOf(*mesh) / exact - 1) < 0.001, "comparing the volumes");

    example::Scene scene;
    scene.addTriangles(mesh->getVertices(), mesh->getTriangles(), mesh->getNumTriangles());
    for (const Circle& circle : circles) {
        const nk::Spline rim = circle.curve();
        // The rim is computed at z = 0 and its height replaced, which gives both edges of each
        // cylinder.
        for (const double z : {0.0, kHeight}) {
            scene.addCurve([&](double t) {
                const nk::Vec3 p = rim.point(rim.domain().at(t));
                return skLinear::Point(p.x, p.y, z);
            });
        }
    }
    scene.write(argc, argv, "trimmed_part");
}
