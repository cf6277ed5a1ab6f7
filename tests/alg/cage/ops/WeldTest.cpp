/*
 * Welds vertices and edges, parts cages along edges, and checks counts, positions and closedness
 * after each. The mode chooses where welded points land: in these cases 0 takes the middle and 1
 * the place of the last one given. Refused welds must leave the snapshot of the cage unchanged,
 * and what an unweld opens, a weld of all vertices has to close again.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivAppendQuad.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivUnweld.h>
#include <quillory/SubdivWeld.h>

#include "CageMeasures.h"

namespace skVek {
namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshVertex;
using testing::ElementsAre;

// The squares span x from 0 to 1 and from 1.1 to 2.1. Wherever the facing edges meet, the strip
// still runs from 0 to 2.1, so the area is 2.1 in each mode.
TEST(Weld, JoinsTwoEdgesEndToEnd) {
    for (const auto& [mode, x] : {std::pair(0, 1.05), {1, 1.1}, {2, 1.1}, {7, 1.1}}) {
        const TestCage cage;
        for (const double left : {0.0, 1.1})
            SubdivAppendQuad().appendQuad(cage, {{left, 0, 0}, {left + 1, 0, 0}, {left + 1, 1, 0}, {left, 1, 0}});
        const std::vector facing{edgeAt(cage, {1, 0.5, 0}), edgeAt(cage, {1.1, 0.5, 0})};
        ASSERT_TRUE(SubdivWeld().weld(cage, facing, mode, 0));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(6, 2));
        EXPECT_NEAR(area(cage), 2.1, 1e-12);
        EXPECT_TRUE(edgeAt(cage, {x, 0.5, 0}).twin());
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Weld, CollapsesAnEdgeByMode) {
    const struct {
        int mode;
        double tolerance;
        // Vertices 5 and 6 lie at x = 1 and x = 2. Mode 2 looks at the tolerance, and 1.01 just
        // covers their distance of 1.
        double x;
    } cases[] = {{0, 0, 1.5}, {1, 0, 2}, {2, 1.01, 1.5}};
    for (const auto& [mode, tolerance, x] : cases) {
        const TestCage cage(grid(3, 2));
        ASSERT_TRUE(SubdivWeld().weld(cage, std::vector{cage.vertex(5), cage.vertex(6)}, mode, tolerance));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(11, 6));
        EXPECT_TRUE(vertexAt(cage, {x, 1, 0})) << mode;
    }
}

TEST(Weld, RefusesWithoutChange) {
    const TestCage cage(grid(1, 1).add(grid(1, 1), {2, 0, 0}));
    const std::string before = snapshot(cage);
    SubdivWeld tool;
    // The distance equals the tolerance of 1, which is not enough in mode 2.
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.vertex(0), cage.vertex(1)}, 2, 1));
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.vertex(0), cage.vertex(1)}, 5, 9));
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.vertex(1), cage.vertex(4)}, 0, 0)) << "a bow-tie";
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.vertex(1), TopoMeshVertex()}, 2, 9));
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.edge(1, 3), cage.edge(1, 3)}, 0, 0));
    EXPECT_FALSE(tool.weld(cage, std::vector{cage.edge(1, 3), TopoMeshEdge()}, 0, 0));
    EXPECT_FALSE(tool.weld(cage, std::vector<TopoMeshEdge>(), 0, 0));
    // Nothing lies within 0.5, yet this counts as success, unlike the refusals above.
    EXPECT_TRUE(tool.weld(cage, cage.allVertices(), 0, 0.5));
    EXPECT_EQ(snapshot(cage), before);
}

// The image at x = -1 is pulled in as well, so 15 vertices become 13. The result stays at x = 0,
// although mode 1 would elsewhere move it to the last vertex. Three vertices of valence 4 lose the
// two edges between them: 12 - 4 = 8.
TEST(Weld, MeetsItsImageOnTheMirror) {
    const TestCage cage;
    makePlane(cage, {}, {4, 2}, 4, 2, true, false);
    ASSERT_TRUE(SubdivWeld().weld(cage, std::vector{vertexAt(cage, {0, 0, 0}), vertexAt(cage, {1, 0, 0})}, 1, 0));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(13, 8));
    EXPECT_EQ(vertexAt(cage, {0, 0, 0}).valence(), 8);
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
}

TEST(Unweld, PartsABoxThatAWeldClosesAgain) {
    for (const bool mirrored : {false, true}) {
        const TestCage cage;
        makeBox(cage, {}, {2, 2, 2}, 1, 1, 2, mirrored, mirrored, mirrored);
        const std::vector loop{edgeAt(cage, {1, 0, 0}), edgeAt(cage, {0, 1, 0}), edgeAt(cage, {-1, 0, 0}),
                               edgeAt(cage, {0, -1, 0})};
        EXPECT_EQ(subdivUnweld(cage, {}), SubdivUnweldResult::kFailed);
        // The check gives the same verdict as the unweld but leaves the box closed.
        EXPECT_EQ(subdivUnweldCheck(cage, loop), SubdivUnweldResult::kSplitIntoParts);
        EXPECT_TRUE(isClosed(cage));
        EXPECT_EQ(subdivUnweld(cage, loop), SubdivUnweldResult::kSplitIntoParts);
        // The four vertices of the loop at z = 0 are doubled: 12 + 4 = 16.
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(16, 10));
        EXPECT_TRUE(isConsistent(cage));

        ASSERT_TRUE(SubdivWeld().weld(cage, cage.allVertices(), 0, 1e-6));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(12, 10));
        EXPECT_TRUE(isClosed(cage));
        EXPECT_NEAR(volume(cage), 8, 1e-12);
        EXPECT_EQ(cage.alg().hasValidSymmetry(), mirrored);
    }
}

// Both ends stay joined through the faces around them, so no vertex is doubled. Only the edge
// opens, into two border edges.
TEST(Unweld, MakesASlitOfOneInnerEdge) {
    const TestCage cage(cube());
    EXPECT_EQ(subdivUnweld(cage, {cage.edge(0, 1)}), SubdivUnweldResult::kConnected);
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(8, 6));
    EXPECT_EQ(borderEdges(cage).size(), 2u);
    EXPECT_TRUE(SubdivWeld().weld(cage, cage.allVertices(), 0, 0));
    EXPECT_TRUE(isClosed(cage));
}

}  // namespace
}  // namespace skVek
