// Bends a flat strip through a warp of the host's own, and fits a collar along the wavy rim of a scanned dome.

#include "Scene.h"

#include <nk/flatten.h>
#include <quillory/InsideTensorFit.h>
#include <quillory/MeshCollarSrf.h>
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>

#include <cstdio>

namespace {

using skLinear::Point;

/// Rolls the x axis into a rising arc.
class Bend : public skWarp::BaseWarp {
public:
    // Works in place: the new point is built in full from the old coordinates before `p` changes.
    // The origin goes to (0, -4, 0). The radius shrinks as y grows and would reach zero at y = 4;
    // the strip stops at y = 2.
    void evaluate(Point& p, int) const override {
        const double angle = p[0] / 3;
        const double radius = 4 - p[1];
        p = {radius * std::sin(angle), -radius * std::cos(angle), p[2] + 0.3 * p[0] + 0.4 * p[1] * std::cos(angle)};
    }
};

Point pointOf(const nk::Surface& surface, double u, double v) {
    const nk::Vec3 p = surface.point({u, v});
    return {p.x, p.y, p.z};
}

/// The largest `error(u, v)` on a grid over the unit square.
double worst(const std::function<double(double, double)>& error) {
    // Samples 101 by 11 points, edges included, closer along u because both surfaces tested are
    // long in that direction.
    double largest = 0;
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 10; ++j) largest = std::max(largest, error(i / 100.0, j / 10.0));
    return largest;
}

// Passes u and v on unscaled, so the surface must have the unit square as its domain. The curves
// at the breakpoints show where its spans meet.
void draw(example::Scene& scene, const nk::Surface& surface, example::Colour colour) {
    scene.addSurface([&](double u, double v) { return pointOf(surface, u, v); }, colour, 64);
    for (const double u : surface.u.breakpoints()) scene.addCurve([&](double v) { return pointOf(surface, u, v); });
    for (const double v : surface.v.breakpoints()) scene.addCurve([&](double u) { return pointOf(surface, u, v); });
}

void bendStrip(example::Scene& scene) {
    nk::Surface strip(nk::Basis::uniform(3, 12, {0, 1}), nk::Basis::bezier(3), 3);
    // Control points at the Greville abscissae reproduce a linear map exactly, so the strip is a
    // flat 14 by 2 rectangle with x = 14u and y = 2v. The middle, u = v = 0.5, is (7, 1, 0).
    for (int j = 0; j < strip.v.count(); ++j)
        for (int i = 0; i < strip.u.count(); ++i)
            strip.setCv(i, j, {14 * strip.u.greville(i), 2 * strip.v.greville(j), 0});

    skWarp::WarpSequence warp;
    warp.append(new Bend);
    skNK::nkCompactSurface surface(strip);
    // The fit changes `surface`, while `strip` stays flat for the comparison below.
    example::require(skVek::InsideTensorFit(surface, warp, 0.1, 0, 0).fit(), "bending the strip");

    const nk::Surface bent = surface.value();
    // Compares points at the same u and v, so a surface of the right shape whose parameters had
    // slipped would also show an error.
    const double error = worst([&](double u, double v) {
        Point exact = pointOf(strip, u, v);
        warp.evaluate(exact, 0);
        return distance(exact, pointOf(bent, u, v));
    });
    std::printf("the bent strip follows the warp within %.4f\n", error);
    example::require(error < 0.01, "following the warp");
    draw(scene, bent, example::kSteel);
}

skGeom::CompactMesh dome() {
    constexpr int kAround = 120;
    constexpr int kRings = 20;
    skGeom::CompactMesh mesh(kAround * kRings + 1);
    // Wraps `i`, so that the last column joins the first: index(120, 3) is index(0, 3), or 360. On
    // the last ring every `i` gives the single vertex at the pole.
    const auto index = [](int i, int ring) { return ring == kRings ? kAround * kRings : ring * kAround + i % kAround; };
    std::vector<int> triangles;
    for (int ring = 0; ring < kRings; ++ring)
        for (int i = 0; i < kAround; ++i) {
            const double around = 2 * nk::kPi * i / kAround;
            // The angle from the pole. On ring 0 it swings between 1.12 and 1.28 in four waves,
            // which makes the rim wavy; it shrinks evenly to zero towards the pole.
            const double down = (1.2 + 0.08 * std::cos(4 * around)) * (kRings - ring) / kRings;
            const double radius = 5 * std::sin(down);
            skGeom::storeAt(mesh.getVertices(), index(i, ring),
                            Point(radius * std::cos(around), radius * std::sin(around), 5 * std::cos(down)));
            // Both triangles run counterclockwise seen from outside. Next to the pole the second
            // is left out, because two of its corners would be the same vertex.
            triangles.insert(triangles.end(), {index(i, ring), index(i + 1, ring), index(i, ring + 1)});
            if (ring + 1 < kRings)
                triangles.insert(triangles.end(), {index(i + 1, ring), index(i + 1, ring + 1), index(i, ring + 1)});
        }
    // The loop stops one ring short of the pole, so its vertex is stored here.
    skGeom::storeAt(mesh.getVertices(), index(0, kRings), Point(0, 0, 5));
    mesh.resizeTriangleArray(static_cast<int>(triangles.size()) / 3);
    std::copy(triangles.begin(), triangles.end(), mesh.getTriangles());
    return mesh;
}

void fitCollar(example::Scene& scene) {
    const skGeom::CompactMesh scan = dome();
    // The collar and the closest-point search both use these structures, so they have to live
    // until the error is measured.
    const skGeom::MeshAdjTris adjacency(scan);
    const skGeom::MeshBoundaries boundaries(scan, adjacency);
    const skGeom::Octree octree(scan);
    const skGeom::OctreeTris triangles(scan, octree);

    skVek::MeshCollarSrf collar(scan, adjacency, boundaries, octree, triangles);
    // Boundary 0 is the rim, the only one the dome has.
    const auto handle = collar.computeSurface({.spans = 32, .width = 1.5, .closed = true}, 0, {{0, 1, 0, 0}});
    example::require(static_cast<bool>(handle), "fitting the collar");

    const nk::Surface band = nk::flatten(handle.get());
    const skGeom::MeshClosestPoint nearest(scan, octree, triangles);
    // Measures from the band to the scan only; it does not tell how much of the scan the band
    // covers.
    const double error = worst([&](double u, double v) { return nearest.compute(pointOf(band, u, v), nullptr); });
    std::printf("the collar, from %zu samples, lies within %.4f of the scan\n", collar.getSamplePoints().size(), error);
    example::require(error < 0.02, "staying on the scan");

    scene.place({11, 4, -1});
    scene.addTriangles(scan.getVertices(), scan.getTriangles(), scan.getNumTriangles(), example::kSand);
    // Sets the band 0.35 higher than the scan in the picture, after the error was measured on the
    // unmoved surfaces.
    scene.place({11, 4, -0.65});
    draw(scene, band, example::kGreen);
}

}  // namespace

int main(int argc, char** argv) {
    example::Scene scene;
    // Comes first because `fitCollar` moves the scene's place, and the strip is drawn at the
    // initial one.
    bendStrip(scene);
    fitCollar(scene);
    scene.write(argc, argv, "warp_and_collar");
}
