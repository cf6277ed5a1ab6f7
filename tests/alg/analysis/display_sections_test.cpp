/*
 * Cuts meshes and an exact torus with families of planes and compares the strokes drawn with
 * lengths known from geometry. A recording output sorts the strokes by drawing mode and notes the
 * order in which modes end, so that a test can check both. The shapes are cubes, tori and a band
 * of a sphere, whose sections and curvature can be worked out by hand. Some cases place the mesh
 * in another space, to check which one the planes and the combs belong to.
 */
#include "NurbsFixtures.h"
#include "meshes.h"

#include <quillory/XSectionVisual.h>
#include <quillory/XSectionVisualAccurate.h>

#include <gmock/gmock.h>

using namespace skVek;
using namespace skLinear;
using testing::ElementsAre;

namespace {

class Recorder : public XSectionVisualOutput {
public:
    struct Stroke {
        Point from, to;
        std::optional<Plane> plane;
    };

    // Copies the plane, which may be null, so that the checks do not depend on the caller's object
    // after the call.
    void line(const float* a, const float* b, Plane* plane) override {
        strokes[getMode()].push_back({Point(a), Point(b), plane ? std::optional(*plane) : std::nullopt});
    }
    double sectionLength() {
        double length = 0;
        for (const Stroke& stroke : strokes[kSection]) length += distance(stroke.from, stroke.to);
        return length;
    }

    std::map<Mode, std::vector<Stroke>> strokes;
    std::vector<Mode> pairs;

private:
    // Notes a mode when its pair ends, even if nothing was drawn in it.
    void doEnd() override { pairs.push_back(getMode()); }
};

// Owns a mesh and the records that describe it. These point into the mesh and at each other, so
// the mesh must be declared first, and a patch must not be copied or moved once built.
struct Patch {
    explicit Patch(skGeom::CompactMesh shape) : mesh(std::move(shape)) {}

    skGeom::CompactMesh mesh;
    VQ_Vertices vertices{.points = mesh.getVertices(), .count = mesh.getNumVertices()};
    VQ_Normals normals{mesh.getNormals()};
    VQ_Faces triangles{.indices = mesh.getTriangles(), .count = mesh.getNumTriangles()};
    VQ_Polygons polygons{.vertices = &vertices, .normals = &normals, .triangles = &triangles};
};

/// A band of the sphere of this radius, with outward normals.
skGeom::CompactMesh sphereBand(double radius) {
    const auto map = [=](double u, double v) {
        return Point(radius * Vector(std::cos(2 * nk::kPi * u) * std::cos(v), std::sin(2 * nk::kPi * u) * std::cos(v),
                                     std::sin(v)));
    };
    skGeom::CompactMesh mesh = meshes::grid(100, 20, map, true);
    float* normals = mesh.allocNormalArray();
    // On a sphere round the origin the position over the radius is the outward unit normal.
    for (int v = 0; v < mesh.getNumVertices(); ++v)
        skGeom::storeAt(normals, v, skGeom::vectorAt(mesh.getVertices(), v) / radius);
    return mesh;
}

/// That of a sphere of radius 2 with the mesh's normals, turned by `toSphere`.
std::vector<VQ_PrincCurv> curvatureOf(const skGeom::CompactMesh& mesh, const AffineMatrix& toSphere) {
    // The curvature is 1/2 in size, one over the radius, and negative for outward normals. It is
    // the same in all directions, so whichever perpendicular pair of tangents is chosen will do.
    std::vector<VQ_PrincCurv> records(mesh.getNumVertices(), {{}, {}, -0.5f, 0, -0.5f});
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const Normal normal = skGeom::vectorAt(mesh.getNormals(), v) * toSphere;
        normal.orthogonalVector().copyTo(records[v].su);
        cross(normal, normal.orthogonalVector()).copyTo(records[v].sv);
    }
    return records;
}

}  // namespace

TEST(XSectionVisual, CutsAtTheHeightsOfItsParameters) {
    // The parameters are the normal, the start, the step and the end. The first case still expects
    // the plane at 0.5, 1e-6 past its end; a step of 0 gives the start alone; a start at -1 lies
    // on the cube's face and only 0.25 cuts; a negative or vanishing step gives nothing.
    static const struct {
        double parameters[6];
        int planes;
    } cases[] = {{{0, 0, 1, -0.5, 0.5, 0.499999}, 3}, {{0, 0, 1, 0.25, 0, 9}, 1},   {{0, 0, 1, -1, 1.25, 9}, 1},
                 {{0, 0, 1, 0, -0.5, 9}, 0},          {{0, 0, 1, 0, 1e-300, 9}, 0}, {{0, 0, 1, 2, 1, 9}, 0}};
    const Patch cube(meshes::cube());
    for (const auto& [parameters, planes] : cases) {
        Recorder out;
        XSectionVisual(out).sections(&cube.polygons, nullptr, parameters, 1e-6, 0, 0, 0,
                                     {{0, 0, parameters[3]}, Normal::z}, {}, {});
        // Each plane cuts the cube, 2 wide, in a square with a perimeter of 8.
        EXPECT_NEAR(out.sectionLength(), 8 * planes, 1e-6);
        EXPECT_THAT(out.pairs, ElementsAre(Recorder::kSection));
        for (const Recorder::Stroke& stroke : out.strokes[Recorder::kSection])
            EXPECT_NEAR(stroke.plane->signedDistance(stroke.to), 0, 1e-6);
    }
}

TEST(XSectionVisual, DrawsThePlanesOfAFarStartAsThoseOfANearOne) {
    // A plane at height h in (-1, 1) cuts the torus in circles of radii 3 +- sqrt(1 - h^2); polygons of 200 sides
    // through them are 2 * 200 * sin(pi / 200) * 6 long together, whatever h.
    const double perPlane = 2400 * std::sin(nk::kPi / 200);
    // From -1 to 0.5 in steps of 0.01 there are 151 heights, but the plane at -1 only touches the
    // ring, which leaves 150. The start near -1e7 is 2e9 steps away, just within a 32-bit int; the
    // one at -1e8 is 1e10 steps away, and no plane is expected.
    const struct {
        double start, step;
        std::size_t planes;
    } cases[] = {{-1, 0.01, 150},           {-1e5, 0.01, 150},          {-1.7e5, 0.01, 150}, {-2e5, 0.01, 150},
                 {-2e5 - 0.003, 0.01, 150}, {-1e7 - 0.001, 0.005, 300}, {-1e8, 0.01, 0}};
    const Patch ring(meshes::torus(3, 1, 200, 100));
    for (const auto& [start, step, planes] : cases) {
        const double parameters[] = {0, 0, 1, start, step, 0.5};
        Recorder out;
        XSectionVisual(out).sections(&ring.polygons, nullptr, parameters, 1e-6, 0, 0, 0, {{0, 0, start}, Normal::z}, {},
                                     {});
        std::map<double, double> lengths;
        for (const auto& [from, to, plane] : out.strokes[Recorder::kSection]) {
            EXPECT_NEAR(plane->signedDistance(from), 0, 1e-6);
            // Rounding to the number of the step gathers the strokes of one plane, though its
            // height may carry rounding errors.
            lengths[std::round(plane->point[2] / step)] += distance(from, to);
        }
        EXPECT_EQ(lengths.size(), planes) << start;
        for (const auto& [height, length] : lengths) EXPECT_NEAR(length, perPlane, 1e-5) << start << ", " << height;
    }
}

TEST(XSectionVisual, CutsAtListedOffsetsStrictlyInsideTriangles) {
    const Patch cube(meshes::cube());
    // Only the differences count, in steps from the start: 10, 11 and 13 become the heights -0.5,
    // 0 and 1. The last lies on the cube's face and cuts nothing.
    const double offsets[] = {10, 11, 13};
    const double parameters[] = {0, 0, 1, -0.5, 0.5, 9};
    const MO_planes planes{.count = 3, .offsets = offsets};
    XSectionVisualOutput out;
    XSectionVisual(out).arbitrarySections(&cube.polygons, nullptr, &planes, parameters, 1e-6, 0, 0, 0, {}, {}, {});
    // Each of the two planes crosses the 8 triangles of the sides, with two points per stroke.
    EXPECT_EQ(out.points.size(), 2u * 16);
    EXPECT_EQ(out.points[0][2], -0.5f);
    // The second stroke already belongs to the second plane, so strokes come triangle by triangle,
    // not plane by plane.
    EXPECT_EQ(out.points[2][2], 0);
}

TEST(XSectionVisual, TurnsPlanesAboutAnAxisInEitherSpace) {
    const Patch cube(meshes::cube());
    const VQ_Surface patch{.polygons = &cube.polygons};
    // A surface without polygons at the head of the list must not stop the one after it from being
    // cut.
    const VQ_Surface incomplete{.next = &patch};
    const MO_tess_xsec_data planes{
        .count = 2, .axisPoint = {5, 0, 0}, .firstNormal = {0, 1, 0}, .axis = {0, 0, 1}, .angle = nk::kPi / 6};
    const AffineMatrix to = AffineMatrix().translate({5, 0, 0});
    // Taken as given, the axis stands at x = 5 beside the cube: the first plane cuts a square of 8
    // and the turned one misses. Taken back through `to`, it runs through the cube's middle, and
    // the turned plane cuts a rectangle 2 high and 4 / sqrt(3) wide.
    for (const auto& [asGiven, length] : {std::pair{1, 8.0}, {0, 8 + 4 + 8 / std::sqrt(3)}}) {
        Recorder out;
        XSectionVisual(out).radialSections(&planes, &incomplete, asGiven, 1e-6, 0, 0, 0, to, to.inverse());
        EXPECT_NEAR(out.sectionLength(), length, 1e-5);
        EXPECT_EQ(out.pairs.size(), 2u);
    }
}

TEST(XSectionVisual, CombsASphereTowardsItsAxis) {
    const Patch sphere(sphereBand(2));
    const double parameters[] = {0, 0, 1, 1, 0, 1};
    // The strokes are expected in the mesh's own space, so both matrices must give the same
    // picture.
    for (const AffineMatrix& to : {AffineMatrix(), AffineMatrix().translate({5, 6, 7}).rotate({1, 2, 3}, 1.0)})
        for (const bool hasCurvature : {true, false}) {
            const std::vector<VQ_PrincCurv> curvature = curvatureOf(sphere.mesh, to);
            Recorder out;
            XSectionVisual(out).sections(&sphere.polygons, hasCurvature ? curvature.data() : nullptr, parameters, 1e-5,
                                         1, 10, 1, {}, to, to.inverse());
            EXPECT_THAT(out.pairs, ElementsAre(Recorder::kCombTeeth, Recorder::kSection, Recorder::kCombOutline));
            // The ten steps round the closed circle need eleven teeth, as the first place is
            // visited again at the end.
            EXPECT_EQ(out.strokes[Recorder::kCombTeeth].size(), 11u);
            EXPECT_EQ(out.strokes[Recorder::kCombOutline].size(), 10u);
            // The plane at height 1 cuts a circle of radius sqrt(3), drawn here as ten chords.
            EXPECT_NEAR(out.sectionLength(), 20 * std::sqrt(3) * std::sin(nk::kPi / 10), 0.02);
            // The unit normal is half the position, and times the curvature 1/2 that makes 0.25;
            // its height is left out because the tooth stays in the plane. Without curvature the
            // teeth have no length.
            for (const auto& [from, tip, plane] : out.strokes[Recorder::kCombTeeth])
                EXPECT_LT(distance(tip, from - Vector(from[0], from[1], 0) * (hasCurvature ? 0.25 : 0)), 0.004);
        }
}

TEST(XSectionVisualAccurate, CutsAtMinusDAndSharesTeethByLength) {
    const skNK::NKSharedHandle<nk_ob> torus(nk::toRecord(fixtures::torus(2, 1)));
    // The first plane lies at height 0.6, the negative of -0.6. A step of 2 leads next to -1.4,
    // outside the torus, and the other two steps give no second plane, so all three expect the
    // same drawing.
    for (const double step : {2.0, 0.0, -1.0}) {
        Recorder out;
        XSectionVisualAccurate(out).sections(torus, false, Normal::z, {-0.6, 2}, step, 1e-4, true, 10, -100);
        EXPECT_THAT(out.pairs,
                    ElementsAre(Recorder::kSection, Recorder::kSection, Recorder::kCombTeeth, Recorder::kCombTeeth));
        // At height 0.6 the tube is 0.8 wide to either side, so the circles have radii 1.2 and 2.8
        // and together measure 2 * pi * 4.
        EXPECT_NEAR(out.sectionLength(), 8 * nk::kPi, 0.02);
        std::map<long, int> teethByRadius;
        for (const auto& [from, tip, plane] : out.strokes[Recorder::kCombTeeth]) {
            ++teethByRadius[std::lround(10 * std::hypot(from[0], from[1]))];
            EXPECT_NEAR(from[2], 0.6, 1e-4);
            // These teeth follow the surface's normal out of the plane; on a tube of radius 1 its
            // height part equals the height of the point.
            EXPECT_NEAR(Normal(tip - from)[2], 0.6, 1e-4);
            EXPECT_FALSE(plane);
        }
        // Ten teeth shared by length: 10 * 1.2 / 4 = 3 on the inner circle and 10 * 2.8 / 4 = 7 on
        // the outer. The keys are ten times the radii.
        EXPECT_EQ(teethByRadius, (std::map<long, int>{{12, 3}, {28, 7}}));
    }
}
