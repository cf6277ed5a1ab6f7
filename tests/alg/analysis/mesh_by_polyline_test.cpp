/*
 * Builds walls from three polygons and compares each mesh by its counts and its last vertex.
 */
#include <quillory/MeshByPolyline.h>

#include "NurbsFixtures.h"

namespace {

TEST(MeshByPolyline, RaisesAWallUpwardsFromThePolygonsPlane) {
    // In the second case the plane's unit normal is (0, -3, 4) / 5, so a height of 5 moves the
    // corner (1, 4, 3) to (1, 1, 7). An upright edge shared by two quads counts once from each
    // side: the closed loop of three quads has 6 twinned edges, the open strip only 4.
    const struct {
        std::vector<nk::Vec3> polygon;
        int vertices, quads, twinned;
        skLinear::Point lastVertex;
    } cases[] = {
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}}, 6, 3, 6, {1, 1, 5}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 4, 3}}, 6, 2, 2, {1, 1, 7}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, 8, 3, 4, {1, 1, 6}},
    };
    for (const auto& wall : cases) {
        skVek::MeshByPolyline builder;
        ASSERT_TRUE(builder.compute(fixtures::record(fixtures::polyline(wall.polygon)).get(), 5));
        int vertices = 0, quads = 0, twinned = 0;
        skLinear::Point last;
        for (const auto vertex : builder.getMesh()->vertices()) last = vertex.point(), ++vertices;
        for (const auto face : builder.getMesh()->faces()) quads += bool(face);
        for (const auto edge : builder.getMesh()->edges()) twinned += bool(edge.twin());
        EXPECT_EQ(std::tuple(vertices, quads, twinned), std::tuple(wall.vertices, wall.quads, wall.twinned));
        EXPECT_TRUE(equivalent(last, wall.lastVertex));
    }
}

}  // namespace
