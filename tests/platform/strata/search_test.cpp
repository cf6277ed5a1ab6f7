/*
 * Checks nearest-point, ray and box searches over triangle meshes against answers found another
 * way: a scan of the triangles, a closed formula or a second tree. TriangleTree is built straight
 * from a mesh, while MeshClosestPoint takes an Octree and the OctreeTris made from it, all over
 * the same mesh. Queries come from sines of a counter, so a failing k names the same point on the
 * next run. The last tests cover memory use, empty and collapsed meshes, and a cache asked for a
 * mesh that changes in place.
 */
#include "meshes.h"

#include <strata/MeshCache.h>
#include <strata/MeshOps.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

#include <gmock/gmock.h>

#include <functional>
#include <thread>

using namespace skGeom;
using namespace skLinear;

/// Far from a gently curved sheet most of the tree is passed over, which must not pass over the nearest point.
TEST(TriangleTree, FindsTheSameNearestPointAsAScan) {
    // x and y have length 1, as 4 + 9 + 36 = 49, and are perpendicular, as 6 - 18 + 12 = 0. The
    // frame therefore tilts the sheet off the coordinate axes without stretching it.
    const Vector x = Vector(2, 3, 6) * (1.0 / 7), y = Vector(3, -6, 2) * (1.0 / 7), z = cross(x, y);
    const Point away(1e4, -2e4, 5e3);
    const auto wave = [&](double u, double v) {
        const double a = 10 * u, b = 10 * v, c = 0.2 * std::sin(a) * std::cos(0.7 * b);
        return away + x * a + y * b + z * c;
    };
    const struct {
        CompactMesh mesh;
        Point centre;
        Vector up;
        double reach;
    } cases[] = {{meshes::torus(3, 1, 23, 11), Point(0, 0, 0), Vector(0, 0, 2), 5},
                 {meshes::grid(60, 60, wave), away + (x + y) * 5.0, z * 20.0, 6}};
    for (const auto& [mesh, centre, up, reach] : cases) {
        const TriangleTree tree(mesh);
        for (int k = 0; k < 200; ++k) {
            // The three frequencies differ, so the queries do not repeat along a simple curve.
            // Over the sheet they rise up to 20 from a wave that is only 0.2 high, which gives the
            // far searches.
            const Point query =
                centre + x * (reach * std::sin(1.3 * k)) + y * (reach * std::cos(2.1 * k)) + up * std::sin(0.7 * k);
            double nearest = 1e9;
            for (int t = 0; t < mesh.getNumTriangles(); ++t) {
                MeshCoord coord;
                coord.setFromPoint(t, mesh.getVertices(), mesh.getTriangles(), query);
                nearest = std::min(nearest, distance(query, coord.evaluate(mesh.getVertices(), mesh.getTriangles())));
            }
            // Both distances are rounded at the size of the coordinates.
            const double rounding = 1e-12 * (1 + nearest) + 1e-15 * distance(query, Point(0, 0, 0));
            // The allowance grows with both the distance and the place: for a query 20 from the
            // sheet, which lies about 23000 from the origin, it is 2.1e-11 + 2.3e-11.
            EXPECT_NEAR(tree.closest(query)->distance, nearest, rounding) << k;
            // The second argument limits the reach. Stopping one percent short of the nearest
            // triangle must give no hit, not the best one beyond the limit.
            EXPECT_FALSE(tree.closest(query, 0.99 * nearest));
            // The bindings refer to the array's elements, not to copies, so comparing addresses
            // picks out the torus.
            if (&mesh == &cases[0].mesh) {
                // A filter keeps every third triangle out; hits must name kept ones by their index in the mesh.
                const auto keep = [](int t) { return t % 3 != 1; };
                const TriangleTree kept(mesh, keep);
                double nearestKept = 1e9;
                for (int t = 0; t < mesh.getNumTriangles(); ++t) {
                    if (!keep(t)) continue;
                    MeshCoord coord;
                    coord.setFromPoint(t, mesh.getVertices(), mesh.getTriangles(), query);
                    nearestKept =
                        std::min(nearestKept, distance(query, coord.evaluate(mesh.getVertices(), mesh.getTriangles())));
                }
                const auto hit = kept.closest(query);
                ASSERT_TRUE(hit) << k;
                EXPECT_NEAR(hit->distance, nearestKept, rounding) << k;
                EXPECT_TRUE(keep(hit->coord.triangle)) << k;
                // Evaluating the hit in the unfiltered mesh shows that its triangle index was not
                // renumbered among the kept ones.
                EXPECT_LT(distance(hit->coord.evaluate(mesh.getVertices(), mesh.getTriangles()), hit->point), 1e-12)
                    << k;
            }
        }
    }
    const CompactMesh torus = meshes::torus(3, 1, 23, 11);
    for (int k = 0; k < 20; ++k) {
        const Point query(5 * std::sin(1.3 * k), 5 * std::cos(2.1 * k), 2 * std::sin(0.7 * k));
        // The distance to a tube of radius 1 around a circle of radius 3. For k = 0 the query is
        // (0, 5, 0), giving |(5 - 3) - 1| = 1. The mesh's flat facets depart from that round tube,
        // hence the wide 0.09 below.
        const double onTorus = std::abs(std::hypot(std::hypot(query[0], query[1]) - 3, query[2]) - 1);
        EXPECT_NEAR(TriangleTree(torus).closest(query)->distance, onTorus, 0.09);
    }
}

/// A search that starts from a triangle finds the place a search without one finds, ties included: on the torus's
/// axis a whole ring of triangles lies at one distance.
TEST(MeshClosestPoint, FindsTheSamePlaceFromAnyStart) {
    const CompactMesh torus = meshes::torus(3, 1, 24, 12);
    const Octree octree(torus);
    const OctreeTris triangles(torus, octree);
    const MeshClosestPoint search(torus, octree, triangles);
    const int last = torus.getNumTriangles() - 1;
    MeshCoord previous;
    for (int k = 0; k < 60; ++k) {
        // The scales put queries around the torus, close to its centre and far outside it. Every
        // fifth k ignores the scale and lies on the axis, where ties occur.
        const double scale = k % 3 == 0 ? 1 : k % 3 == 1 ? 0.2 : 40;
        const Vector around(5 * std::sin(1.3 * k), 5 * std::cos(2.1 * k), 2 * std::sin(0.7 * k));
        const Point query = k % 5 == 0 ? Point(0, 0, std::sin(k)) : Point(0, 0, 0) + around * scale;
        const auto expected = triangles.tree().closest(query);
        ASSERT_TRUE(expected);
        // The starts include a default coordinate, an index one past the last triangle, corners of
        // the first and last triangles, the answer itself and the previous query's answer. None of
        // them may change the result.
        for (const MeshCoord& start : {MeshCoord(), MeshCoord(last + 1, 1, 0, 0), MeshCoord(0, 1, 0, 0),
                                       MeshCoord(last, 0, 0, 1), expected->coord, previous}) {
            // compute reads the start from this coordinate and writes its result back, so each
            // start needs its own copy.
            MeshCoord coord = start;
            EXPECT_EQ(search.compute(query, &coord), expected->distance) << k;
            EXPECT_EQ(coord.triangle, expected->coord.triangle) << k;
            for (int corner = 0; corner < 3; ++corner)
                EXPECT_EQ(coord.weights[corner], expected->coord.weights[corner]);
        }
        previous = expected->coord;
    }
}

/// A run of searches, each from the last one's place, on either side of a fine wavy sheet, near it and far from it,
/// at the origin and far away, finds what a scan of every triangle finds, to the last bit.
TEST(MeshClosestPoint, FindsFromTheLastPlaceWhatAScanFinds) {
    for (const Point& away : {Point(0, 0, 0), Point(1e4, -2e4, 5e3)}) {
        const Vector x = Vector(2, 3, 6) * (1.0 / 7), y = Vector(3, -6, 2) * (1.0 / 7), z = cross(x, y);
        const auto wave = [&](double u, double v) {
            const double a = 10 * u, b = 10 * v, c = 0.2 * std::sin(a) * std::cos(0.7 * b);
            return away + x * a + y * b + z * c;
        };
        const CompactMesh mesh = meshes::grid(80, 80, wave);
        const Octree octree(mesh);
        const OctreeTris triangles(mesh, octree);
        const MeshClosestPoint search(mesh, octree, triangles);
        // The wave is 0.2 high, so a height of 0.3 clears its crests by only 0.1, while 50 is far
        // away compared with the sheet's detail.
        for (const double height : {-5.0, -0.3, 0.3, 5.0, 50.0}) {
            // Declared outside the loop over k, so each search begins where the last one ended.
            // Only the first at each height begins from a default coordinate.
            MeshCoord coord;
            for (int k = 0; k < 60; ++k) {
                // Along x the path runs from 1 to 8.67 and along y it swings between 2 and 8, in
                // small steps that leave the last place a near start.
                const Point query = away + x * (1 + 0.13 * k) + y * (5 + 3 * std::sin(0.2 * k)) + z * height;
                // The scan compares squares and takes one root at the end. The result must equal
                // compute's exactly, so another way of rounding here would fail the test.
                double nearest2 = std::numeric_limits<double>::infinity();
                for (int t = 0; t < mesh.getNumTriangles(); ++t) {
                    const Triangle triangle = triangleAt(mesh.getVertices(), mesh.getTriangle(t));
                    const std::array<double, 3> w = closestWeights(triangle, query);
                    nearest2 = std::min(nearest2, distance2(query, pointOn(triangle, w.data())));
                }
                EXPECT_EQ(search.compute(query, &coord), std::sqrt(nearest2)) << height << " " << k;
            }
        }
    }
}

/// The first far search lays out what lets later ones pass over most of the tree, while others search beside it.
TEST(Threads, SearchOneTreeFarFromItsMeshAtOnce) {
    const CompactMesh mesh =
        meshes::grid(80, 80, [](double u, double v) { return Point(10 * u, 10 * v, 0.3 * std::sin(7 * u * v)); });
    const auto queryOf = [](int k) {
        return Point(5 + 4 * std::sin(1.3 * k), 5 + 4 * std::cos(2.1 * k), 3 + std::sin(k));
    };
    std::vector<double> expected;
    const TriangleTree reference(mesh);
    for (int k = 0; k < 400; ++k) expected.push_back(reference.closest(queryOf(k))->distance);

    // The expected distances came from a separate tree, so this one has not been searched before
    // the threads start, and its first search happens among them.
    const TriangleTree shared(mesh);
    std::vector<std::vector<double>> found(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread appends only to its own list. The outer vector already has its four
            // entries, so it does not reallocate while they run.
            for (int k = 0; k < 400; ++k) found[t].push_back(shared.closest(queryOf(k))->distance);
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<double>& distances : found) EXPECT_EQ(distances, expected);
}

TEST(TriangleTree, LetsNoRaySlipThroughVerticesOrEdges) {
    const CompactMesh mesh = meshes::grid(12, 12, [](double u, double v) { return Point(u, v, 0.1 * u * v); });
    const TriangleTree tree(mesh);
    // A row has 13 vertices, so vertex i of row j is 13 * j + i, for example 41 for i = 2, j = 3.
    // Counting from 1 to 11 keeps the targets off the border, where a ray may rightly miss.
    for (int i = 1; i < 12; ++i)
        for (int j = 1; j < 12; ++j)
            for (const Vector& direction : {Vector(0, 0, -1), Vector(-0.0, 0.0, 2), Vector(0.3, -0.7, 1.1)})
                for (const double along : {0.0, 0.5}) {
                    const Point vertex = pointAt(mesh.getVertices(), 13 * j + i);
                    const Point target = vertex + (pointAt(mesh.getVertices(), 13 * j + i + 1) - vertex) * along;
                    // Distance is counted in multiples of the direction, not in length: with (0,
                    // 0, 2) the ray starts 6 units away, yet the expected distance is 3.
                    const auto hit = tree.firstHit(target - direction * 3.0, direction);
                    ASSERT_TRUE(hit);
                    EXPECT_NEAR(hit->distance, 3, 1e-12);
                    EXPECT_LT(distance(hit->coord.evaluate(mesh.getVertices(), mesh.getTriangles()), target), 1e-12);
                    EXPECT_FALSE(tree.firstHit(target + direction, direction));
                }
}

TEST(Octree, ListsEveryVertexInABoxWithinItsMemoryBudget) {
    const CompactMesh torus = meshes::torus(3, 1, 100, 50);
    const Octree octree(torus);
    const BoundingBox box(Point(1, -1, 0), Point(3.5, 1, 2));
    BitVector listed(torus.getNumVertices());
    for (OctreeBBoxIntersectIt it(octree, box); it.valid(); it.next())
        for (const int vertex : it.points()) EXPECT_TRUE(listed.mark(vertex));
    // The iterator may list vertices outside the box, but one inside the box must not be left out.
    // The limit of a tenth below keeps it from passing by listing everything.
    for (int vertex = 0; vertex < torus.getNumVertices(); ++vertex)
        EXPECT_TRUE(listed.test(vertex) || !box.contains(torus.getVertices() + 3 * vertex));
    EXPECT_LT(listed.count(), torus.getNumVertices() / 10);
    EXPECT_LT(octree.memoryBytes() + octree.triangles(torus).memoryBytes(), 100u * torus.getNumTriangles());
}

TEST(Octree, CopesWithEmptyAndCollapsedMeshes) {
    const CompactMesh empty;
    EXPECT_FALSE(Octree(empty).triangles(empty).closest(Point(0, 0, 0)));
    // All vertices fall on (0, 3, 4), so the triangles have no area, and the distance from the
    // origin is exactly the root of 9 + 16.
    const CompactMesh dot = meshes::grid(9, 9, [](double, double) { return Point(0, 3, 4); });
    EXPECT_EQ(Octree(dot).triangles(dot).closest(Point(0, 0, 0))->distance, 5);
}

TEST(MeshCache, NeverServesAnotherMeshAtTheSameAddress) {
    MeshCache cache;
    std::optional<CompactMesh> mesh;
    // The x of the point nearest to (9, 9, 9) tells the shapes apart: 1 at the cube's corner, 1/3
    // in the middle of the octahedron's face.
    const auto reach = [&] { return cache.getOctreeTris(*mesh)->tree().closest(Point(9, 9, 9))->point[0]; };
    mesh.emplace(meshes::cube());
    EXPECT_EQ(cache.getOctree(*mesh), cache.getOctree(*mesh));
    EXPECT_EQ(reach(), 1);
    // The optional holds its mesh in place, so the new one has the old one's address, and a cache
    // keyed by address alone would answer 1 here.
    mesh.emplace(meshes::octahedron());
    EXPECT_NEAR(reach(), 1.0 / 3, 1e-12);
    *mesh = meshes::cube();
    EXPECT_EQ(reach(), 1);
    AffineMatrix shift;
    shift.translate(Vector(2, 0, 0));
    // This moves the vertices of the mesh already cached. A tree kept from before would still give
    // 1 instead of 1 + 2 = 3.
    meshTransform(*mesh, AffineMatrixFlt(shift));
    EXPECT_EQ(reach(), 3);
}
