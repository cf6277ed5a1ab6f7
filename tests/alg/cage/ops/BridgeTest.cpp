/*
 * Joins two sides, given as faces or as border edges, with SubdivBridge and checks the faces that
 * fill the gap. Divisions, twist and oriented vertices are set on the bridge object and stay in
 * force until reset, while the cage is put back with an undo state between builds. The cubes
 * number their corners with one bit each for x, y and z, so the expected vertex pairs can be read
 * off the ids.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivBridge.h>
#include <quillory/SubdivDelete.h>

#include <cmath>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using skGeom::TopoMeshFace;
using testing::ElementsAre;

/// The facing faces have the corners 1, 3, 5, 7 at x = 1 and 8, 10, 12, 14 at x = 4.
struct TwoCubes : testing::Test {
    bool build() { return bridge.bridgeFacesToFaces(cage, cage.faces({kRight}), cage.faces({6 + kLeft})); }

    const TestCage cage{cube().add(cube(), {5, 0, 0})};
    SubdivBridge bridge;
};

TEST_F(TwoCubes, AreJoinedStraight) {
    // Three divisions put two rings of four vertices in the gap: 16 + 8 = 24 vertices and 12 - 2 +
    // 12 = 22 faces. The gap adds 2 * 2 * 3 = 12 to the volume of the cubes.
    bridge.setDivisions(3);
    ASSERT_TRUE(build());
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(24, 22));
    EXPECT_NEAR(volume(cage), 28, 1e-9);
    EXPECT_TRUE(isClosed(cage) && isConsistent(cage));
    // The first build used up both faces, so a second fails, and the new face ids are still those
    // of the first.
    EXPECT_FALSE(build());
    EXPECT_THAT(bridge.newFaceIds(), ElementsAre(12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23));
}

TEST_F(TwoCubes, KeepTheirGirthWhenTwisted) {
    const auto state = cage.alg().createUndoState();
    bridge.setDivisions(2);
    for (const double twist : {0.25, -0.25}) {
        cage.alg().resetToState(*state);
        bridge.setTwist(twist);
        ASSERT_TRUE(build());
        // The corner (y, z) = (1, 1) turns by an eighth, and then by another.
        const auto halfway =
            vertexAt(cage, twist > 0 ? skLinear::Point(2.5, 0, std::sqrt(2)) : skLinear::Point(2.5, std::sqrt(2), 0));
        // The ring keeps its radius of sqrt(2). Straight lines between the paired corners would
        // pull this vertex in to a distance of 1.
        ASSERT_TRUE(halfway);
        EXPECT_TRUE(cage.mesh().findEdge(cage.vertex(7), halfway));
        EXPECT_TRUE(cage.mesh().findEdge(halfway, cage.vertex(twist > 0 ? 12 : 10)));
    }
}

TEST_F(TwoCubes, ArePairedFromTheOrientedVerticesWhateverTheEdges) {
    const auto state = cage.alg().createUndoState();
    bridge.setOrientedVert(7, 0);
    bridge.setOrientedVert(12, 7);
    for (const int edge : {-1, cage.data().getId(cage.edge(7, 5)), cage.data().getId(cage.edge(7, 3))}) {
        cage.alg().resetToState(*state);
        // Whichever edge is named, 7 goes to 12 and its neighbour 5 to 8, a quarter turn away from
        // the straight pairing 7-14 that returns after reset.
        bridge.setOrientedEdge(edge, 0);
        ASSERT_TRUE(build());
        EXPECT_TRUE(cage.edge(7, 12) && cage.edge(5, 8) && isClosed(cage));
    }
    cage.alg().resetToState(*state);
    bridge.reset();
    EXPECT_TRUE(build() && cage.edge(7, 14));
}

TEST_F(TwoCubes, RefuseSidesThatDoNotFit) {
    const std::string before = snapshot(cage);
    const std::pair<std::vector<TopoMeshFace>, std::vector<TopoMeshFace>> cases[] = {
        {{}, {}},
        {cage.faces({0}), {}},
        {cage.faces({0}), cage.faces({0})},
        {cage.faces({0}), cage.faces({99})},
        {cage.faces({kTop}), cage.faces({kFront})},
        {cage.faces({kTop, kFront}), cage.faces({6})},
        {cage.faces({kTop, kBottom}), cage.faces({6 + kTop, 6 + kBottom})},
    };
    // Refused are empty, shared or missing faces, faces that touch, a border of six edges against
    // one of four, and two separate borders on a side.
    for (const auto& [a, b] : cases) EXPECT_FALSE(bridge.bridgeFacesToFaces(cage, a, b));
    EXPECT_FALSE(bridge.bridgeEdgesToEdges(cage, {cage.edge(0, 1)}, {cage.edge(8, 9)}));
    bridge.setDivisions(0);
    EXPECT_FALSE(build());
    EXPECT_EQ(snapshot(cage), before);
}

TEST(Bridge, JoinsOpenRuns) {
    const TestCage sheets(grid(1, 2).add(grid(1, 2), {3, 0, 0}));
    SubdivBridge bridge;
    bridge.setDivisions(2);
    bridge.setOrientedVert(1, 0);
    // The named vertices lie at opposite ends, (1, 0) and (3, 2), yet the strip must not cross: 2
    // + 2 + 2 * 2 = 8 is the area with a straight one.
    bridge.setOrientedVert(10, 1);
    ASSERT_TRUE(bridge.bridgeEdgesToEdges(sheets, {sheets.edge(3, 5), sheets.edge(1, 3)},
                                          {sheets.edge(6, 8), sheets.edge(8, 10)}));
    EXPECT_THAT(vertsAndFaces(sheets), ElementsAre(15, 8));
    EXPECT_NEAR(area(sheets), 8, 1e-9);

    bridge.reset();
    const TestCage box(cube());
    subdivDelete(box, {}, {}, box.faces({kTop, kBottom}));
    EXPECT_TRUE(bridge.bridgeEdgesToEdges(box, {box.edge(4, 5)}, {box.edge(6, 7)}));
    // Edges that share vertex 0 leave room for a triangle, and its third side 1-2 joins 1-3 and
    // 2-3 on the border.
    EXPECT_TRUE(bridge.bridgeEdgesToEdges(box, {box.edge(0, 1)}, {box.edge(0, 2)}));
    EXPECT_EQ(box.face(bridge.newFaceIds().at(0)).numVertices(), 3);
    EXPECT_EQ(borderEdges(box).size(), 3u);
    EXPECT_TRUE(isConsistent(sheets) && isConsistent(box));
}

TEST(Bridge, AlignsTwoCagesInTheirOwnIds) {
    const TestCage a(cube());
    const TestCage b(Polygons().add(cube(), {5, 0, 0}));
    const std::array cages{&a.data(), &b.data()};
    const auto info = SubdivBridge().getAlignmentInfo(cages, std::array{a.faces({kRight}), b.faces({kLeft})});
    ASSERT_TRUE(info.valid);
    for (const int number : {0, 1}) {
        const auto& side = info.sides[number];
        EXPECT_EQ(side.orientedVert, side.alignmentPoints.at(0));
        EXPECT_EQ(side.orientedEdge, side.alignmentEdges.at(0));
        for (int i = 0; i < 4; ++i) {
            // The vertex straight across has the same number less one, as 7 and 6, because only
            // the bit for x differs and the second cage counts from 0.
            EXPECT_EQ(side.alignmentPoints.at(i), info.sides[0].alignmentPoints[i] - number);
            const auto edge = (number ? b : a).edge(side.alignmentPoints[i], side.alignmentPoints[(i + 1) % 4]);
            EXPECT_EQ(side.alignmentEdges.at(i), a.data().getId(skVom::getPreferredEdge(edge)));
        }
    }
    EXPECT_FALSE(SubdivBridge().getAlignmentInfo(cages, std::array{a.faces({kRight, kTop}), b.faces({kLeft})}).valid);
    // Two empty selections are valid here, though bridging them fails.
    EXPECT_TRUE(SubdivBridge().getAlignmentInfo(cages, std::array{a.faces({}), b.faces({})}).valid);
    EXPECT_THAT(vertsAndFaces(a), ElementsAre(8, 6));
}

}  // namespace
