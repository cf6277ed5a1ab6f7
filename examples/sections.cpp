// Cuts a vase twice: its display triangles with curvature combs, and the surface itself exactly.

#include "Scene.h"

#include <nk/ArcLength.h>
#include <nk/flatten.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <quillory/NurbsSections.h>
#include <quillory/XSectionVisual.h>

#include <cstdio>

namespace {

using namespace skLinear;

/// What a host keeps for showing a surface.
struct DisplayData {
    // Vertices are laid down row by row, which puts column i of row j at index j * (steps + 1) +
    // i. With 64 steps there are 65 * 65 = 4225 vertices and 8192 triangles.
    DisplayData(const nk::Surface& surface, int steps) {
        for (int j = 0; j <= steps; ++j)
            for (int i = 0; i <= steps; ++i) {
                addVertex(surface, surface.domain().at(1.0 * i / steps, 1.0 * j / steps));
                // The last row and column start no cell. With 64 steps, the first cell becomes the
                // triangles 0, 1, 66 and 0, 66, 65.
                if (const int v = j * (steps + 1) + i; i < steps && j < steps)
                    corners.insert(corners.end(), {v, v + 1, v + steps + 2, v, v + steps + 2, v + steps + 1});
            }
    }

    // Adds one entry to points, normals and curvature alike, since the three are matched by index.
    void addVertex(const nk::Surface& surface, nk::Vec2 uv) {
        const nk::SurfacePoint at = surface.evaluate(uv, 2);
        const nk::Vec3 normal = surface.normal(uv);
        const auto bend = [&](const nk::Vec3& second) { return static_cast<float>(dot(second, normal)); };
        // The three numbers are the second derivatives measured along the normal, the coefficients
        // of the second fundamental form.
        curvature.push_back({{}, {}, bend(at.duu), bend(at.duv), bend(at.dvv)});
        toVector(at.du).copyTo(curvature.back().su);
        toVector(at.dv).copyTo(curvature.back().sv);
        points.emplace_back(toPoint(at.point));
        normals.emplace_back(toVector(normal));
    }

    std::vector<PointFlt> points;
    std::vector<VectorFlt> normals;
    std::vector<VQ_PrincCurv> curvature;
    std::vector<int> corners;
};

class SceneOutput : public skVek::XSectionVisualOutput {
public:
    // Receives one segment at a time, and the mode tells section lines from the rest. Only section
    // segments count towards the length, so the combs cannot distort the comparison in main.
    void line(const float* a, const float* b, Plane*) override {
        const Point ends[] = {Point(a), Point(b)};
        scene.addPolyline(ends, getMode() == kSection ? example::kInk : example::kRed);
        if (getMode() == kSection) sectionLength += distance(ends[0], ends[1]);
    }

    example::Scene scene;
    double sectionLength = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const nk::Vec3 outline[] = {{0.6, 0, 0}, {1.5, 0, 0.5}, {1.5, 0, 1.6}, {0.3, 0, 2.3}, {0.4, 0, 3}, {0.9, 0, 3.4}};
    const nk::Surface vase = nk::revolved(nk::Spline(nk::Basis::uniform(3, 3, {0, 1}), outline), {}, {0, 0, 1});
    const Normal normal(0.25, 0, 1);
    // The 0.6 and 0.7 repeat the start and spacing of the exact planes below, which lie at 0.6,
    // 1.3, 2.0 and 2.7 along the normal; the next, at 3.4, would be past 2.8. Change both places
    // together, or the two lengths no longer measure the same cuts.
    const double parameters[] = {normal[0], normal[1], normal[2], 0.6, 0.7, 2.8};

    const DisplayData data(vase, 64);
    // These structures just point into data, which has to stay alive and unchanged while they are
    // in use.
    const VQ_Vertices vertices{.points = data.points[0].data(), .count = static_cast<int>(data.points.size())};
    const VQ_Normals normals{data.normals[0].data()};
    const VQ_Faces triangles{.indices = data.corners.data(), .count = static_cast<int>(data.corners.size() / 3)};
    const VQ_Polygons polygons{.vertices = &vertices, .normals = &normals, .triangles = &triangles};
    SceneOutput out;
    out.scene.addTriangles(vertices.points, triangles.indices, triangles.count);
    // A negative scale turns the teeth away from the centres of curvature.
    skVek::XSectionVisual(out).sections(&polygons, data.curvature.data(), parameters, 1e-5, 1, 80, -0.35f,
                                        Plane(Point(normal * 0.6), normal), {}, {});

    std::list<Plane> planes;
    for (int k = 0; k < 4; ++k) planes.emplace_back(Point(normal * (0.6 + 0.7 * k)), normal);
    skUtil::Progress progress;
    skVek::SplineList curves;
    skVek::NurbsArbitrarySections()(progress, skNK::NKSharedHandle<nk_ob>(nk::toRecord(vase)), planes, 1e-5, 0, curves,
                                    nullptr);

    // The cut lines were added at the origin while sections ran. From here on, a second copy of
    // the vase goes beside them with the exact curves.
    out.scene.place({3.6, 2.2, 0});
    out.scene.addTriangles(vertices.points, triangles.indices, triangles.count, example::kSand);
    double exactLength = 0;
    for (const auto& curve : curves) {
        const nk::Spline spline = nk::flatten(curve.get());
        out.scene.addCurve([&](double t) { return toPoint(spline.point(spline.domain().at(t))); });
        exactLength += nk::ArcLength(spline).total();
    }
    std::printf("%zu sections: length %.5f exactly, %.5f on the display triangles\n", curves.size(), exactLength,
                out.sectionLength);
    // Each plane is expected to give a single curve, hence 4. The straight segments may miss the
    // exact length by less than 0.5%, for instance by 0.1 in 20.
    example::require(curves.size() == 4 && std::abs(out.sectionLength / exactLength - 1) < 0.005,
                     "comparing the sections");
    out.scene.write(argc, argv, "sections");
}
