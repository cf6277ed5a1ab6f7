#include "meshes.h"

#include <strata/MeshCache.h>
#include <strata/MeshOps.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

#include <gmock/gmock.h>

#include <functional>

using namespace skGeom;
using namespace skLinear;

TEST(TriangleTree, FindsTheSameNearestPointAsAScan) {
    // Over every triangle, and over those that a filter keeps, whose hits must name them by their index in the mesh.
    const CompactMesh torus = meshes::torus(3, 1, 23, 11);
    const std::function<bool(int)> keeps[] = {[](int) { return true; }, [](int t) { return t % 3 != 1; }};
    for (int variant = 0; variant < 2; ++variant) {
        const std::function<bool(int)>& keep = keeps[variant];
        const TriangleTree tree = variant == 0 ? TriangleTree(torus) : TriangleTree(torus, keep);
        for (int k = 0; k < 200; ++k) {
            const Point query(5 * std::sin(1.3 * k), 5 * std::cos(2.1 * k), 2 * std::sin(0.7 * k));
            double nearest = 1e9;
            for (int t = 0; t < torus.getNumTriangles(); ++t) {
                if (!keep(t)) continue;
                MeshCoord coord;
                coord.setFromPoint(t, torus.getVertices(), torus.getTriangles(), query);
                nearest = std::min(nearest, distance(query, coord.evaluate(torus.getVertices(), torus.getTriangles())));
            }
            const auto hit = tree.closest(query);
            ASSERT_TRUE(hit) << variant;
            EXPECT_NEAR(hit->distance, nearest, 1e-12) << variant;
            EXPECT_TRUE(keep(hit->coord.triangle)) << variant;
            EXPECT_LT(distance(hit->coord.evaluate(torus.getVertices(), torus.getTriangles()), hit->point), 1e-12)
                << variant;
            if (variant == 0) {
                EXPECT_NEAR(nearest, std::abs(std::hypot(std::hypot(query[0], query[1]) - 3, query[2]) - 1), 0.09);
            }
            EXPECT_FALSE(tree.closest(query, 0.99 * nearest)) << variant;
        }
    }
}

TEST(TriangleTree, LetsNoRaySlipThroughVerticesOrEdges) {
    const CompactMesh mesh = meshes::grid(12, 12, [](double u, double v) { return Point(u, v, 0.1 * u * v); });
    const TriangleTree tree(mesh);
    for (int i = 1; i < 12; ++i)
        for (int j = 1; j < 12; ++j)
            for (const Vector& direction : {Vector(0, 0, -1), Vector(-0.0, 0.0, 2), Vector(0.3, -0.7, 1.1)})
                for (const double along : {0.0, 0.5}) {
                    const Point vertex = pointAt(mesh.getVertices(), 13 * j + i);
                    const Point target = vertex + (pointAt(mesh.getVertices(), 13 * j + i + 1) - vertex) * along;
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
    for (int vertex = 0; vertex < torus.getNumVertices(); ++vertex)
        EXPECT_TRUE(listed.test(vertex) || !box.contains(torus.getVertices() + 3 * vertex));
    EXPECT_LT(listed.count(), torus.getNumVertices() / 10);
    EXPECT_LT(octree.memoryBytes() + octree.triangles(torus).memoryBytes(), 100u * torus.getNumTriangles());
}

TEST(Octree, CopesWithEmptyAndCollapsedMeshes) {
    const CompactMesh empty;
    EXPECT_FALSE(Octree(empty).triangles(empty).closest(Point(0, 0, 0)));
    const CompactMesh dot = meshes::grid(9, 9, [](double, double) { return Point(0, 3, 4); });
    EXPECT_EQ(Octree(dot).triangles(dot).closest(Point(0, 0, 0))->distance, 5);
}

TEST(MeshCache, NeverServesAnotherMeshAtTheSameAddress) {
    MeshCache cache;
    std::optional<CompactMesh> mesh;
    const auto reach = [&] { return cache.getOctreeTris(*mesh)->tree().closest(Point(9, 9, 9))->point[0]; };
    mesh.emplace(meshes::cube());
    EXPECT_EQ(cache.getOctree(*mesh), cache.getOctree(*mesh));
    EXPECT_EQ(reach(), 1);
    mesh.emplace(meshes::octahedron());
    EXPECT_NEAR(reach(), 1.0 / 3, 1e-12);
    *mesh = meshes::cube();
    EXPECT_EQ(reach(), 1);
    AffineMatrix shift;
    shift.translate(Vector(2, 0, 0));
    meshTransform(*mesh, AffineMatrixFlt(shift));
    EXPECT_EQ(reach(), 3);
}
