/*
 * Checks moving control vertices and smoothing a face on small grids. The tests edit one cage in
 * place, so later expectations build on positions left by earlier calls. Snapshots show that
 * refused input changes nothing.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivMoveCV.h>

#include <cmath>

#include "TestCage.h"

namespace skVek {
namespace {

using namespace fixtures;
using skLinear::AffineMatrix;
using skLinear::Point;

TEST(MoveCV, MovesOnlyPointsAndTheLaterTargetWins) {
    const TestCage cage(grid(10, 10));
    const skGeom::TopoMeshVertex vertex = cage.vertex(60);
    const std::vector<skGeom::TopoMeshFace> faces = cage.allFaces();
    const auto start = cage.alg().createUndoState();
    // The target with NAN is passed over, so (5, 5, 1) stands.
    SubdivMoveCV::moveCV(cage, {{vertex, {0, 0, 9}}, {vertex, {5, 5, 1}}, {vertex, {NAN, 0, 0}}});
    EXPECT_EQ(vertex.point(), Point(5, 5, 1));
    EXPECT_EQ(cage.allFaces(), faces);
    SubdivControlCage::TopoChanges changes;
    ASSERT_TRUE(cage.alg().getChangesSince(*start, changes));
    // Vertex 60 is 5 * 11 + 5, so it touches faces 4 and 5 of rows 4 and 5: 4 * 10 + 4 = 44 up to
    // 55.
    EXPECT_THAT(changes.movedFaces, testing::ElementsAre(44, 45, 54, 55));
    EXPECT_TRUE(changes.changedFaces.empty());

    const std::string before = snapshot(cage);
    SubdivMoveCV::moveCV(cage, {});
    // One missing vertex refuses the whole call, even its usable target.
    SubdivMoveCV::moveCV(cage, {{vertex, {0, 0, 0}}, {cage.vertex(999), {0, 0, 0}}});
    EXPECT_EQ(snapshot(cage), before);
    EXPECT_TRUE(isConsistent(cage));
}

TEST(Relax, AveragesInnerVerticesWithAllAndBorderOnesAlongTheBorder) {
    const AffineMatrix same = AffineMatrix::identity;
    const TestCage cage(grid(2, 2));
    SubdivMoveCV::moveCV(cage, {{cage.vertex(4), {1, 1, 1}}});
    EXPECT_TRUE(subdivRelax(cage, same, same, cage.face(0), 1));
    // The vertex counts along with its four neighbours: (1 + 4 * 0) / 5.
    EXPECT_NEAR(cage.vertex(4).point()[2], 0.2, 1e-15);
    EXPECT_EQ(cage.vertex(1).point(), Point(1, 0, 0));

    SubdivMoveCV::moveCV(cage, {{cage.vertex(0), {0, 0, 6}}});
    EXPECT_TRUE(subdivRelax(cage, same, same, cage.face(0), 0.5));
    EXPECT_EQ(cage.vertex(0).point(), Point(0, 0, 6));
    // Along the border z averages to (6 + 0 + 0) / 3 = 2, and strength 0.5 goes half way.
    EXPECT_EQ(cage.vertex(1).point(), Point(1, 0, 1));
    EXPECT_EQ(cage.vertex(3).point(), Point(0, 1, 1));

    const TestCage quad(grid(1, 1));
    EXPECT_FALSE(subdivRelax(quad, same, same, quad.face(0), 1));
}

}  // namespace
}  // namespace skVek
