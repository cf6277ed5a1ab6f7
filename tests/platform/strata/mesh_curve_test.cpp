/*
 * Checks queries on a flat 4 by 4 sheet whose answers follow from plane geometry: snapping to
 * vertices and edges, following the boundary, and cutting with circles and with another mesh. The
 * sheet's adjacency, boundaries and octree are built once from its mesh and passed to each query.
 * Results on a surface come as mesh coordinates, which are evaluated back to points for
 * comparison.
 */
#include "meshes.h"

#include <plinth/Progress.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCollar.h>
#include <strata/MeshIntersect.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>

#include <gtest/gtest.h>

namespace {

using namespace skGeom;
using namespace skLinear;

/// The square [0, 4]^2 in z = 0, in unit cells.
struct Sheet {
    CompactMesh mesh = meshes::grid(4, 4, [](double u, double v) { return Point(4 * u, 4 * v, 0); });
    // Members are initialised in the order declared, so the mesh must stay first and each
    // structure must follow those it is built from.
    MeshAdjTris adjacency{mesh};
    MeshBoundaries boundaries{mesh, adjacency};
    Octree octree{mesh};
    OctreeTris triangles{mesh, octree};

    MeshCoord at(double x, double y) const {
        MeshCoord coord;
        MeshClosestPoint(mesh, octree, triangles).compute({x, y, 0}, &coord);
        return coord;
    }
    Point pointOf(const MeshCoord& coord) const { return coord.evaluate(mesh.getVertices(), mesh.getTriangles()); }
};

TEST(MeshCoord, SnapsToVerticesAndEdgesByDistance) {
    const Sheet sheet;
    const float* vertices = sheet.mesh.getVertices();
    const int* triangles = sheet.mesh.getTriangles();
    // The point is 0.005 from vertex 1, a 3-4-5 triangle in thousandths, so the two tolerances lie
    // just on either side.
    EXPECT_EQ(sheet.at(1.003, 0.004).onVertex(vertices, triangles, 0.0051), 1);
    EXPECT_FALSE(sheet.at(1.003, 0.004).onVertex(vertices, triangles, 0.0049));
    EXPECT_EQ(sheet.at(1.5, 0.01).onEdge(vertices, triangles, 0.011), (std::array{1, 2}));
    EXPECT_FALSE(sheet.at(1.5, 0.01).onEdge(vertices, triangles, 0.009));
}

TEST(MeshCollar, FollowsABoundaryEitherWayWithItsSidesInward) {
    const Sheet sheet;
    // The domain is the arc length of the closed rim, 4 sides of 4.
    EXPECT_EQ(
        meshConvertLine(sheet.mesh, sheet.adjacency, sheet.boundaries.loops(), 0).asPolyline(sheet.mesh)->domain(),
        Range1d(0, 16));
    for (const bool forward : {true, false}) {
        std::vector<MeshCollar::CollarPoint> points;
        MeshCollar(sheet.mesh, sheet.adjacency, sheet.boundaries)
            .getPoints(sheet.at(0, 1.5), sheet.at(2, 0), {}, 0, forward, points);
        // Forward runs (0, 1.5), (0, 1), (0, 0), (1, 0), (2, 0). The other way passes the
        // remaining three corners and takes 14 points. The sides point inward either way.
        ASSERT_EQ(points.size(), forward ? 5u : 14u);
        EXPECT_TRUE(equivalent(points.front().point, Point(0, 1.5, 0)));
        EXPECT_TRUE(equivalent(points.front().side, Vector::x));
        EXPECT_TRUE(equivalent(points.back().point, Point(2, 0, 0)));
        EXPECT_TRUE(equivalent(points.back().side, Vector::y));
    }
}

TEST(MeshCircleIntersect, GivesEachMeetingOnce) {
    const Sheet sheet;
    const MeshCircleIntersect cut(sheet.mesh, sheet.octree, sheet.triangles, 1e-4);
    const struct {
        Plane plane;
        double radius;
        std::size_t count;
    } cases[] = {{{{2.2, 1.9, 0.3}, {1, 2, 0}}, 1.1, 2},
                 {{{2, 2, 0}, Normal::x}, 1, 2},
                 {{{-5e-5, 0, 0}, Normal::x}, 2.5, 1},
                 {{{2, 2, 1.00005}, Normal::x}, 1, 1},
                 {{{2, 2, 1.1}, Normal::x}, 1, 0}};
    for (const auto& [plane, radius, count] : cases) {
        std::vector<Point> points;
        cut(plane, radius, points);
        // The circle around (2, 2, 0) meets the sheet at vertices shared by several triangles, yet
        // each counts once. A plane 5e-5 outside the rim, or a circle ending 5e-5 above the sheet,
        // still meets it within the tolerance of 1e-4; a gap of 0.1 does not.
        EXPECT_EQ(points.size(), count) << radius;
        for (const Point& point : points) {
            EXPECT_NEAR(distance(point, plane.point), radius, 1e-4);
            EXPECT_NEAR(plane.signedDistance(point), 0, 1e-4);
        }
    }
}

TEST(MeshIntersect, TracesAPlacedMesh) {
    const Sheet sheet;
    const CompactMesh cube = meshes::cube();
    const Octree octree(cube);
    const OctreeTris triangles(cube, octree);
    // The turn acts before the shift, so the cube is turned about its own origin and then placed.
    const AffineMatrix placement = AffineMatrix().translate({2.1, 1.8, 0.3}).rotateZ(0.4);
    skUtil::Progress progress;
    std::deque<MeshIntersectPair> points;
    std::deque<MeshIntersectPair> segments;
    MeshIntersect(sheet.mesh, sheet.octree, sheet.triangles)
        .intersect(cube, octree, triangles, placement, progress, points, segments);

    double length = 0;
    // Each two consecutive entries are the ends of one segment.
    for (std::size_t i = 0; i < segments.size(); i += 2)
        length += distance(sheet.pointOf(segments[i].first), sheet.pointOf(segments[i + 1].first));
    // The sheet cuts the upright cube of side 2 in a whole square, 4 * 2 = 8, however the segments
    // are ordered.
    EXPECT_NEAR(length, 8, 1e-9);
    // The second coordinate lies on the cube before placement, so it has to be placed before the
    // two points can agree.
    for (const auto& [own, other] : points)
        EXPECT_TRUE(
            equivalent(sheet.pointOf(own), other.evaluate(cube.getVertices(), cube.getTriangles()) * placement));
}

}  // namespace
