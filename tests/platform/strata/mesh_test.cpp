/*
 * Checks mesh clean-up, joining, extraction and boundaries, then polylines and triangle contacts,
 * on shapes small enough to count by hand. A cube split into separate triangles feeds the tests of
 * merging and joining, where volume shows that positions and winding survive. The remaining tests
 * put parameters, tolerances and degenerate input at the points where the answer changes.
 */
#include "meshes.h"

#include <plinth/Progress.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshOps.h>
#include <strata/Polyline.h>
#include <strata/TriangleIntersect.h>

#include <gmock/gmock.h>

using namespace skGeom;
using namespace skLinear;
using testing::ElementsAre;

namespace {

std::vector<int> listed(std::span<const int> indices) { return {indices.begin(), indices.end()}; }

/// The cube with three vertices of its own for each triangle, and flat normals.
CompactMesh cubeSoup() {
    const CompactMesh cube = meshes::cube();
    CompactMesh soup(36);
    soup.resizeTriangleArray(12);
    for (int i = 0; i < 36; ++i) {
        storeAt(soup.getVertices(), i, pointAt(cube.getVertices(), cube.getTriangles()[i]));
        soup.getTriangles()[i] = i;
    }
    // No vertex is shared between triangles, so each takes the normal of its own triangle.
    meshComputeNormals(soup);
    return soup;
}

}  // namespace

TEST(MeshCompact, JoinsOnlyVerticesThatAgreeInEverything) {
    skUtil::Progress progress;
    CompactMesh mesh = cubeSoup();
    meshCompact(mesh, progress);
    // Corners on different sides differ in their normals, so 4 remain on each of the 6 sides.
    // Without normals only the 8 positions count.
    EXPECT_EQ(mesh.getNumVertices(), 24);
    mesh.deleteNormals();
    meshCompact(mesh, progress);
    EXPECT_EQ(mesh.getNumVertices(), 8);
    EXPECT_DOUBLE_EQ(meshes::volume(mesh), 8);

    CompactMesh collapsed = meshes::fromArrays({0, 0, 0, -0.0f, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 1, 2, 3});
    meshCompact(collapsed, progress);
    // -0 equals 0, so the first two vertices join; the triangle using both collapses and is
    // dropped.
    EXPECT_EQ(collapsed.getNumVertices(), 3);
    EXPECT_EQ(collapsed.getNumTriangles(), 1);
}

TEST(MeshConcatenate, PlacesMeshesAndKeepsCommonAttributes) {
    CompactMesh first = cubeSoup();
    CompactMesh second = cubeSoup();
    CompactMesh empty;
    first.allocUVArray();
    AffineMatrix mirror;
    mirror.translate(Vector(5, 0, 0));
    // The scale acts before the shift, taking x to 5 - 2x, so the cube's -1 becomes the 7 expected
    // below.
    mirror.scale(-2, 1, 1);

    CompactMesh joined;
    meshConcatenate({{&first}, {}, {&empty}, {&second, AffineMatrixFlt(mirror)}}, joined);
    // Mirroring reverses the winding, so the triangles must be turned round for the second volume
    // to add 8 * 2 instead of subtracting it.
    EXPECT_NEAR(meshes::volume(joined), 8 + 16, 1e-9);
    EXPECT_EQ(meshBoundingBox(joined).max[0], 7);
    // Only the first mesh has UVs, so the result has none.
    EXPECT_EQ(joined.getUVs(), nullptr);
    CompactMesh recomputed = joined;
    meshComputeNormals(recomputed);
    for (int i = 0; i < 3 * 72; ++i) EXPECT_NEAR(joined.getNormals()[i], recomputed.getNormals()[i], 1e-6);
}

TEST(MeshExtract, RenumbersTheSelection) {
    CompactMesh cube = meshes::cube();
    // The selections need their size before any element is set.
    cube.getSelectedVertices().resize(8);
    cube.getSelectedTriangles().resize(12);
    for (const int vertex : {4, 5, 6, 7}) cube.getSelectedVertices().set(vertex);
    for (const int triangle : {3, 4}) cube.getSelectedTriangles().set(triangle);
    CompactMesh top;
    meshExtract(cube, top);
    EXPECT_EQ(top.getNumVertices(), 4);
    // Of the two selected triangles only one remains, as a triangle needs all its corners
    // selected. Its corners 4, 6, 7 become 0, 2, 3, and vertex 5 is kept though unused.
    EXPECT_THAT(listed({top.getTriangle(0), top.getTriangle(top.getNumTriangles())}), ElementsAre(0, 2, 3));
}

TEST(MeshBoundaries, FollowTheWindingAndStayApartWhereTheyTouch) {
    const CompactMesh sheet = meshes::grid(2, 2, [](double u, double v) { return Point(u, v, 0); });
    const MeshAdjTris adjacency(sheet);
    const MeshBoundaries rim(sheet, adjacency);
    ASSERT_EQ(rim.numBoundaries(), 1);
    EXPECT_THAT(listed(rim.boundary(0)), ElementsAre(0, 1, 2, 5, 8, 7, 6, 3));
    const MeshAdjVertices neighbours(sheet, adjacency);
    for (int vertex = 0; vertex < 9; ++vertex)
        EXPECT_EQ(neighbours.numVertices(vertex) == adjacency.numTris(vertex), vertex == 4);

    // Positions are all zero because only the indices matter. The two real triangles share vertex
    // 0 alone, and the one that repeats a corner must add no boundary.
    const CompactMesh bowTie = meshes::fromArrays(std::vector<float>(15), {1, 2, 0, 0, 3, 4, 0, 0, 1});
    EXPECT_EQ(MeshBoundaries(bowTie, MeshAdjTris(bowTie)).numBoundaries(), 2);
    const CompactMesh cube = meshes::cube();
    EXPECT_EQ(MeshBoundaries(cube, MeshAdjTris(cube)).numBoundaries(), 0);
}

TEST(Polyline, EvaluatesByArcLengthAndClamps) {
    const Point points[] = {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 2}};
    Polyline line;
    line.initializeArcLength(4, points);
    // The points lie at lengths 0, 5, 5 and 7. The repeated point gives a segment of no length at
    // 5, and values outside 0 to 7 take the nearest end.
    const std::pair<double, Point> cases[] = {
        {-1, points[0]}, {2.5, {1.5, 2, 0}}, {5, points[1]}, {6, {3, 4, 1}}, {9, points[3]}};
    for (const auto& [t, expected] : cases) EXPECT_LT(distance(line.eval(t), expected), 1e-14) << t;
}

TEST(TriangleIntersect, TellsContactsWithAPlaneApart) {
    const Triangle triangle{Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0)};
    const struct {
        double plane[4];
        TriangleContact contact;
        double length;
    } cases[] = {{{1, 0, 0, -0.5}, kSegmentContact, 1.5},
                 {{0, 1, 0, 1e-9}, kSegmentContact, 2},
                 {{1, -1, 0, 0}, kSegmentContact, std::sqrt(2)},
                 {{1, 0, 0, -2}, kPointContact, 0},
                 {{0, 0, 1, 0}, kCoplanarContact, 2},
                 {{0, 0, 1, 1}, kNoContact, 0}};
    for (const auto& [plane, contact, length] : cases) {
        std::array<EdgePoint, 2> ends;
        // A plane 1e-9 beyond an edge still holds that edge within the tolerance of 1e-6, while x
        // = 2 touches one corner, so both ends coincide.
        ASSERT_EQ(intersect(plane, triangle, 1e-6, ends), contact);
        if (contact == kNoContact) continue;
        EXPECT_NEAR(distance(ends[0].point, ends[1].point), length, 1e-12);
        // t runs from the edge's second corner at 0 to its first at 1.
        for (const auto& [point, t, edge] : ends)
            EXPECT_LT(distance(point, triangle[edge[1]] + (triangle[edge[0]] - triangle[edge[1]]) * t), 1e-12);
    }
}

TEST(TriangleIntersect, GivesTheOverlapOfTwoTriangles) {
    const Triangle flat{Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0)};
    const auto upright = [](double y) { return Triangle{Point(1, y, -1), Point(1, y, 1), Point(1, y + 9, 0)}; };
    std::array<Point, 2> ends;
    ASSERT_EQ(intersect(flat, upright(0.25), ends), kSegmentContact);
    // At x = 1 the flat triangle covers y from 0 to 1 and the upright one from 0.25 to 9.25, which
    // share 0.75. Starting at 1.5 the planes still cross, but the spans are apart.
    EXPECT_NEAR(distance(ends[0], ends[1]), 0.75, 1e-12);
    EXPECT_EQ(intersect(flat, upright(1.5), ends), kNoContact);
}
