/*
 * Checks the map between a control cage and its limit surface: positions and curves against
 * B-spline values, and the way from half-edges to patches and back. LimitPatches is built on the
 * mesh first, then the map on the cage, and the queries are compared with both. The last test
 * changes the map's patch pointers by hand and uses fullCheck to see whether map and cage still
 * agree.
 */
#include <nk/nk.h>
#include <quillory/SubdivLimitSurfaceTopology.h>

#include "LimitPatches.h"
#include "TestCage.h"

namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using skLinear::Point;
using Map = skVek::SubdivLimitSurfaceTopology;

/// The point at `t` of each curve of an edge.
std::vector<Point> curvePoints(const Map& map, TopoMeshEdge edge, double t) {
    std::vector<Point> points;
    // The curves belong to the caller, so each is deleted once its point has been read.
    for (nk_spline* curve : map.getCurve(edge)) {
        nk_eval_bs_0(t, curve, points.emplace_back().data());
        nk_delete(&curve);
    }
    return points;
}

/// A cube whose top is split into two triangles.
Polygons cubeWithTriangles() {
    Polygons polygons = cube();
    // Splits the top 4, 5, 7, 6 along the diagonal 4-7, which leaves five quads and two triangles.
    polygons.faces[kTop] = {4, 5, 7};
    polygons.faces.push_back({4, 7, 6});
    return polygons;
}

TEST(LimitMap, GivesTheBSplineOfARaisedVertex) {
    Polygons bump = grid(8, 8);
    // Vertex 40 is the middle (4, 4) of nine by nine. A uniform cubic B-spline weighs a point 2/3
    // at its own knot and 1/6 at the next, so the height is 2/3 * 2/3 = 4/9 here and 2/3 * 1/6 =
    // 1/9 at a neighbour. Halfway along the edge it is 2/3 * 23/48 = 23/72.
    bump.points[40][2] = 1;
    const TestCage cage(bump);
    const LimitPatches patches(cage.mesh());
    const Map map(cage);
    EXPECT_TRUE(equivalent(map.getLimitSurfacePosition(cage.vertex(40)), Point(4, 4, 4.0 / 9)));
    for (int neighbour : {31, 39, 41, 49}) {
        EXPECT_NEAR(map.getLimitSurfacePosition(cage.vertex(neighbour))[2], 1.0 / 9, 1e-12);
        EXPECT_NEAR(curvePoints(map, cage.edge(40, neighbour), 0.5).at(0)[2], 23.0 / 72, 1e-12);
    }
    // The sheet's four corners stay on their control points.
    for (int corner : {0, 8, 72, 80})
        EXPECT_TRUE(equivalent(map.getLimitSurfacePosition(cage.vertex(corner)), bump.points[corner]));
}

TEST(LimitMap, LeadsFromEveryHalfEdgeToItsPatchAndBack) {
    const TestCage cage(cubeWithTriangles());
    const LimitPatches patches(cage.mesh());
    const Map map(cage);
    for (skGeom::TopoMeshFace face : cage.mesh().faces()) {
        int side = 0;
        for (TopoMeshEdge edge : face.edges()) {
            const Point start = patches.point(edge, 0, 0);
            const Point end = patches.point(edge.next(), 0, 0);
            EXPECT_TRUE(equivalent(map.getLimitSurfacePosition(edge.vertex()), start));

            // A quad has one patch for the whole face, any other face one for each side.
            nk_surface* patch = map.getNurbs(face, face.isQuad() ? 0 : side);
            EXPECT_EQ(map.getControlFace(patch), face);
            const std::vector<Point> curveStarts = curvePoints(map, edge, 0);
            if (face.isQuad()) {
                // The curve follows the patch's parameters, so it runs along the half-edge on
                // sides 0 and 1 and against it on sides 2 and 3.
                EXPECT_TRUE(equivalent(curveStarts.at(0), side < 2 ? start : end));
                EXPECT_TRUE(equivalent(curvePoints(map, edge, 1).at(0), side < 2 ? end : start));
                nk_snode* node = side == 0 || side == 3 ? patch->first : patch->last;
                EXPECT_EQ(map.getControlEdge(patch, node, Map::CurveType(side % 2)), edge);
            } else {
                // A triangle's edge has two curves, one starting at each end.
                EXPECT_TRUE(equivalent(curveStarts.at(0), start) && equivalent(curveStarts.at(1), end));
                EXPECT_EQ(map.getControlEdge(patch, patch->first, Map::kConstantV), edge);
                EXPECT_EQ(map.getControlEdge(patch, patch->first, Map::kConstantU), edge.prev());
                // The patch's first node lies on this edge and the previous one; its last node
                // lies on no control edge.
                EXPECT_FALSE(map.getControlEdge(patch, patch->last, Map::kConstantU));
            }
            // Neither an inner node nor a curve type outside the enum leads to an edge.
            EXPECT_FALSE(map.getControlEdge(patch, patch->first->nextU, Map::kConstantU));
            EXPECT_FALSE(map.getControlEdge(patch, patch->first, Map::CurveType(2)));
            ++side;
        }
    }
}

TEST(LimitMap, FollowsReplacedAndRemovedPatches) {
    const TestCage cage(grid(2, 1));
    const TestCage bare(grid(2, 1));
    const LimitPatches patches(cage.mesh());
    Map map(cage);
    nk_surface* const first = map.getNurbs(cage.face(0), 0);
    nk_surface* const second = map.getNurbs(cage.face(1)).at(0);
    EXPECT_FALSE(map.fullCheck(bare));
    map.replaceNkSurfacePointer(first, first);
    EXPECT_TRUE(map.fullCheck(cage));

    nk_surface other;
    map.replaceNkSurfacePointer(first, &other);
    EXPECT_EQ(map.getControlFace(&other), cage.face(0));
    EXPECT_FALSE(map.fullCheck(cage));
    // `second` already belongs to face 1 and keeps it, so face 0 is left without a patch. Removing
    // `second` then empties the map, which matches the cage without patches.
    map.replaceNkSurfacePointer(&other, second);
    EXPECT_EQ(map.getControlFace(second), cage.face(1));
    map.removeNkSurfacePointer(second);
    EXPECT_TRUE(map.fullCheck(bare));

    EXPECT_FALSE(map.getNurbs(bare.face(0), 0));
    EXPECT_TRUE(map.getCurve(bare.edge(0, 1)).empty());
    // Vertex 4 lies at (1, 1), so the origin shows that no position was found.
    EXPECT_EQ(map.getLimitSurfacePosition(bare.vertex(4)), Point());
}

}  // namespace
