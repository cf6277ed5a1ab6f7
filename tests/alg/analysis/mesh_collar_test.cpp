/*
 * Checks the bands that MeshCollarSrf lays along a mesh boundary or along a curve on the mesh. A
 * Scan holds a mesh with the search structures the collar needs; its band() turns points in space
 * into mesh coordinates, computes the band and flattens it to a plain NURBS surface. In that
 * surface u runs along the curve and v leads from the curve at 0 to the far edge at 1, so the
 * tests compare points at chosen u and v with positions known from the mesh's shape.
 */
#include "NurbsFixtures.h"
#include "meshes.h"

#include <quillory/MeshCollarSrf.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>

#include <gmock/gmock.h>

namespace {

using fixtures::isNear;
using skGeom::MeshCoord;
using skLinear::Point;
using Params = skVek::MeshCollarSrf::Params;

// Members are initialised in the order of their declaration, and each one below mesh is built from
// those above it, so this order must stay.
struct Scan {
    explicit Scan(skGeom::CompactMesh source) : mesh(std::move(source)) {}

    std::vector<MeshCoord> at(const std::vector<Point>& points) const {
        std::vector<MeshCoord> coords;
        for (const Point& point : points) meshClosestPoint(mesh, octree, adjacency, point, &coords.emplace_back());
        return coords;
    }

    // The path is either the number of a boundary or a MeshCurve. When the collar refuses, the
    // surface returned here is not valid(), which the tests of refusal rely on.
    template <class Path>
    nk::Surface band(const Params& params, const Path& path, const std::vector<Point>& points) {
        return nk::flatten(collar.computeSurface(params, path, at(points)).get());
    }

    skGeom::CompactMesh mesh;
    skGeom::MeshAdjTris adjacency{mesh};
    skGeom::MeshBoundaries boundaries{mesh, adjacency};
    skGeom::Octree octree{mesh};
    skGeom::OctreeTris triangles{mesh, octree};
    skVek::MeshCollarSrf collar{mesh, adjacency, boundaries, octree, triangles};
};

Point polar(double radius, double turns, double z = 0) {
    return {radius * std::cos(2 * nk::kPi * turns), radius * std::sin(2 * nk::kPi * turns), z};
}

// The vector starts as zeros and the loop fills in only the 256 rim vertices, so vertex 256 stays
// at the origin as the hub of the fan. The modulo joins the last triangle back to vertex 0.
skGeom::CompactMesh disc() {
    std::vector<float> vertices(3 * 257);
    std::vector<int> triangles;
    for (int i = 0; i < 256; ++i) {
        skGeom::storeAt(vertices.data(), i, polar(5, i / 256.0));
        triangles.insert(triangles.end(), {i, (i + 1) % 256, 256});
    }
    return meshes::fromArrays(vertices, triangles);
}

/// Its sides lean: from (0, 0) to (2, 4), and from (8, 0) to (7, 4).
skGeom::CompactMesh trapezium() {
    return meshes::grid(8, 4, [](double u, double v) { return Point(2 * v + u * (8 - 3 * v), 4 * v, 0); });
}

// The first radius belongs to v = 0 and the second to v = 1, so a band that leads inwards from the
// rim passes the larger one first, as in 5 and 4.
void expectRing(const nk::Surface& band, double innerRadius, double outerRadius, double tolerance) {
    ASSERT_TRUE(band.valid());
    EXPECT_EQ(band.formU, NK_PERIODIC);
    for (double u = 0; u < 1; u += 0.013)
        for (const double v : {0.0, 0.4, 1.0}) {
            const nk::Vec3 point = band.point({u, v});
            ASSERT_NEAR(norm(point), std::lerp(innerRadius, outerRadius, v), tolerance) << u << ", " << v;
            ASSERT_NEAR(point.z, 0, 1e-9);
        }
}

TEST(MeshCollar, RingsTheRimOfADisc) {
    Scan scan(disc());
    const nk::Surface band = scan.band({.spans = 12, .closed = true}, 0, {polar(5, 0.25)});
    expectRing(band, 5, 4, 0.01);
    EXPECT_EQ(band.u.spans(), 12);
    EXPECT_EQ(band.v.degree, 3);
    EXPECT_FALSE(scan.collar.getSamplePoints().empty());
    EXPECT_EQ(scan.band({.spans = 5, .closed = true}, 0, {polar(5, 0)}).u.spans(), 8);
    for (const int degree : {2, 4, 5})
        expectRing(scan.band({.degree = degree, .spans = 16, .closed = true}, 0, {polar(5, 0)}), 5, 4, 0.01);
}

TEST(MeshCollar, StartsTheKnotIntervalsOfAClosedBandAtItsCoordinates) {
    Scan scan(disc());
    const nk::Surface band =
        scan.band({.spans = 4, .closed = true}, 0, {polar(5, 0.75), polar(5, 0.5), polar(5, 0.0625)});
    // The first coordinate, at 0.75 of a turn, becomes u = 0. From there 0.0625 lies 1.0625 - 0.75
    // = 0.3125 of a turn ahead and has to be a knot, although 0.5, which comes later on the way
    // round, is listed before it.
    expectRing(band, 5, 4, 0.02);
    EXPECT_TRUE(isNear(band.point({0, 0}), {0, -5, 0}, 0.02));
    EXPECT_THAT(band.u.breakpoints(), testing::Contains(testing::DoubleNear(0.3125, 1e-6)));
    EXPECT_GE(band.u.spans(), 12);
}

TEST(MeshCollar, LiesOnEitherSideOfAClosedCurve) {
    Scan scan(disc());
    std::vector<Point> circle;
    for (int i = 0; i <= 256; ++i) circle.push_back(polar(3, i % 256 / 256.0));
    for (const bool keep : {true, false})
        expectRing(scan.band({.spans = 12, .keepDirection = keep, .closed = true}, skGeom::MeshCurve{scan.at(circle)},
                             {polar(3, 0.5)}),
                   3, keep ? 2 : 4, 0.01);
}

TEST(MeshCollar, BendsTheEndsOfABoundaryBandAlongTheCorners) {
    Scan scan(trapezium());
    const nk::Vec3 left = nk::normalized({2, 4, 0});
    const nk::Vec3 right = nk::Vec3{8, 0, 0} + nk::normalized({-1, 4, 0});
    // The third point splits the band at u = 0.5, and 2 spans for each of the two intervals put
    // the knots a quarter apart.
    const nk::Surface forward = scan.band({.spans = 2}, 0, {{0, 0, 0}, {8, 0, 0}, {4, 0, 0}});
    EXPECT_THAT(forward.u.breakpoints(), testing::ElementsAre(0, 0.25, 0.5, 0.75, 1));
    EXPECT_TRUE(isNear(forward.point({0, 1}), left, 1e-5));
    EXPECT_TRUE(isNear(forward.point({1, 1}), right, 1e-5));
    EXPECT_TRUE(isNear(forward.point({0.3, 0}), {2.4, 0, 0}, 1e-5));

    // Without keepDirection the band runs from the right corner to the left one, so x = 2 lies at
    // u = (8 - 2) / 8 = 0.75.
    const nk::Surface backward = scan.band({.keepDirection = false}, 0, {{8, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    EXPECT_THAT(backward.u.breakpoints(), testing::ElementsAre(0, 0.75, 1));
    EXPECT_TRUE(isNear(backward.point({0, 1}), right, 1e-5));
    EXPECT_TRUE(isNear(backward.point({1, 1}), left, 1e-5));

    // The first point is on the left side, about 0.0045 from the corner and so within the
    // tolerance; the band must equal the one that starts in the corner itself.
    const nk::Surface snapped = scan.band({.snapTolerance = 0.01}, 0, {{0.002, 0.004, 0}, {8, 0, 0}});
    EXPECT_LT(fixtures::deviation(snapped, scan.band({}, 0, {{0, 0, 0}, {8, 0, 0}})), 1e-9);
    EXPECT_TRUE(isNear(scan.band({}, 0, {{3, 0, 0}, {5.5, 0, 0}}).point({0, 1}), {3, 1, 0}, 1e-5));
}

TEST(MeshCollar, FollowsTheBoundariesThatACurveEndsOn) {
    Scan scan(trapezium());
    const skGeom::MeshCurve curve{scan.at({{0.75, 1.5, 0}, {4, 1.5, 0}, {7.625, 1.5, 0}})};
    for (const bool keep : {true, false}) {
        // The points are listed from right to left both times, yet u = 0 changes ends with
        // keepDirection: the flag sets the direction, not the order of the points. It also sets
        // the side of the curve, upwards when true.
        const nk::Surface band = scan.band({.keepDirection = keep}, curve, {{7.625, 1.5, 0}, {0.75, 1.5, 0}});
        const double sense = keep ? 1 : -1;
        EXPECT_TRUE(isNear(band.point({keep ? 0.0 : 1.0, 1}),
                           nk::Vec3{0.75, 1.5, 0} + sense * nk::normalized({2, 4, 0}), 1e-5));
        EXPECT_TRUE(isNear(band.point({keep ? 1.0 : 0.0, 1}),
                           nk::Vec3{7.625, 1.5, 0} + sense * nk::normalized({-1, 4, 0}), 1e-5));
    }
}

TEST(MeshCollar, MeasuresItsWidthAsAChordOnACurvedMesh) {
    const skLinear::AffineMatrix pose = skLinear::AffineMatrix().translate({300, -200, 100}).rotate({1, 2, 3}, 0.7);
    Scan scan(meshes::grid(6, 200, [&](double u, double v) { return polar(2, v / 2, -6 * u) * pose; }));
    // A chord of 2 on a radius of 2 spans 60 degrees, or 1/6 of a turn. Measured along the arc,
    // the same width would span one radian, about 0.159 of a turn, which is far outside the
    // tolerance.
    const nk::Surface band = scan.band({.width = 2}, 0, {polar(2, 0, 0) * pose, polar(2, 0, -6) * pose});
    for (const double u : {0.0, 0.3, 1.0})
        EXPECT_TRUE(isNear(band.point({u, 1}), nk::Vec3::load((polar(2, 1.0 / 6, -6 * u) * pose).data()), 2e-3)) << u;
}

TEST(MeshCollar, RefusesWhatMakesNoBand) {
    Scan scan(trapezium());
    const std::vector<Point> ends{{0, 0, 0}, {8, 0, 0}};
    ASSERT_TRUE(scan.band({}, 0, ends).valid());
    EXPECT_FALSE(scan.band({}, skGeom::MeshCurve{}, ends).valid());
    // Sample points are present after this refusal but gone after the next, so having some does
    // not mean that a band was made.
    EXPECT_FALSE(scan.collar.getSamplePoints().empty());
    EXPECT_FALSE(scan.band({.closed = true}, 0, {}).valid());
    EXPECT_TRUE(scan.collar.getSamplePoints().empty());
    EXPECT_FALSE(scan.band({}, 0, {ends[0]}).valid());
    EXPECT_FALSE(scan.band({}, 0, {ends[0], ends[0]}).valid());
    EXPECT_FALSE(scan.band({}, 1, ends).valid());
    EXPECT_FALSE(scan.band({.degree = 99}, 0, ends).valid());
    EXPECT_FALSE(scan.collar.computeSurface({}, 0, {MeshCoord(), MeshCoord(999, 1, 0, 0)}));
}

TEST(MeshCollar, EndsOnIntervalsAndLoopsWithoutLength) {
    Scan sheet(trapezium());
    std::vector<MeshCoord> close = sheet.at({{0.5, 0, 0}, {0.5 + 3e-9, 0, 0}});
    EXPECT_TRUE(sheet.collar.computeSurface({.spans = 4, .width = 0.1, .closed = true}, 0, close));

    // The first triangle has all its corners at the origin and shares no vertex with the second,
    // so the curve starts where the mesh has no area.
    Scan dots(meshes::fromArrays({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0}, {0, 1, 2, 3, 4, 5}));
    const std::vector<MeshCoord> ends{{0, 1, 0, 0}, {1, 0, 0.5, 0.25}};
    EXPECT_TRUE(dots.collar.computeSurface({}, skGeom::MeshCurve{ends}, ends));
}

}  // namespace
