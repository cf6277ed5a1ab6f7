/*
 * Bevels cages of known shape and compares the result with a volume, area or radius worked out by
 * hand. Edges are picked by their end vertices or midpoint and passed to bevel with a width, a
 * segment count, a flag for relative width and a ratio that runs from flat at 0 to round at 1.
 * Since bevel changes the cage in place, the loops build a new one for each valid case.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivBevel.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivPrimitives.h>

#include "CageMeasures.h"

namespace skVek {
namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using testing::ElementsAre;

// A chamfer of width 0.5 along an edge of length 2 removes 0.5 * 0.5 / 2 * 2 = 0.25 of the cube's
// volume of 8.
TEST(Bevel, ChamfersEdgesOfACube) {
    const struct {
        std::vector<std::pair<int, int>> edges;
        int vertices, faces;
        double volume;
    } cases[] = {
        {{{0, 1}}, 10, 7, 7.75},
        // Two prisms that overlap in a pyramid of 1/24.
        {{{0, 1}, {0, 2}}, 11, 8, 7.5 + 1.0 / 24},
        {{{0, 1}, {1, 3}, {3, 2}, {2, 0}}, 12, 10, 7 + 1.0 / 6},
    };
    for (const auto& [pairs, vertices, faces, expected] : cases) {
        const TestCage cage(cube());
        std::vector<TopoMeshEdge> edges;
        for (const auto& [from, to] : pairs) edges.push_back(cage.edge(from, to));
        ASSERT_TRUE(SubdivBevel().bevel(cage, edges, 0.5, 1, false, 0));
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(vertices, faces));
        EXPECT_NEAR(volume(cage), expected, 1e-12);
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Bevel, KeepsAFlatChamferFlatInAnyNumberOfSegments) {
    for (const int segments : {1, 2, 3, 4}) {
        const TestCage cage(cube());
        // The width is a fraction of the edge here: 0.25 of an edge of 2 cuts back 0.5. The twelve
        // edges lose 12 * 0.125 = 1.5 and the eight corners 8 * 5 / 48 = 5 / 6, which leaves 17 /
        // 3.
        ASSERT_TRUE(SubdivBevel().bevel(cage, cage.allEdges(), 0.25, segments, true, 0));
        EXPECT_TRUE(isClosed(cage));
        EXPECT_NEAR(volume(cage), 17.0 / 3, 1e-12) << segments;
        if (segments > 1) continue;
        EXPECT_THAT(vertsAndFaces(cage), ElementsAre(24, 26));
    }
}

TEST(Bevel, RoundsAMirroredCubeWithCylindersAndSpheres) {
    for (const int segments : {2, 5, 32}) {
        const TestCage cage;
        makeBox(cage, {}, {2, 2, 2}, 1, 1, 1, true, true, true);
        ASSERT_TRUE(SubdivBevel().bevel(cage,
                                        {edgeAt(cage, {0, 1, 1}), edgeAt(cage, {1, 0, 1}), edgeAt(cage, {1, 1, 0})},
                                        0.5, segments, false, 1));
        EXPECT_TRUE(isClosed(cage));
        EXPECT_TRUE(cage.alg().hasValidSymmetry());
        for (const skGeom::TopoMeshVertex vertex : cage.mesh().vertices()) {
            const skLinear::Point p = vertex.point();
            // Measured from an inner cube of half size 0.5. A vertex at the end of a cylinder has
            // a zero component along the axis and must lie on the radius, while inside a corner
            // patch 0.01 is allowed.
            const skLinear::Vector radius(std::abs(p[0]) - 0.5, std::abs(p[1]) - 0.5, std::abs(p[2]) - 0.5);
            const bool onCylinder = std::min({radius[0], radius[1], radius[2]}) < 1e-9;
            EXPECT_NEAR(radius.length(), 0.5, onCylinder ? 1e-12 : 0.01) << segments;
        }
    }
}

TEST(Bevel, TilesAFlatSheetForEverySelectionAtAVertex) {
    // At an inner vertex, on a border and at a corner. An overlap or a gap would change the area.
    const std::vector<std::pair<int, int>> spokes{{5, 1}, {5, 4}, {5, 6}, {5, 9}, {1, 0}, {1, 2}, {0, 4}};
    // The bits of chosen pick the edges, so the loop covers all 127 non-empty sets.
    for (unsigned chosen = 1; chosen < 1u << spokes.size(); ++chosen) {
        const TestCage cage(grid(3, 3));
        std::vector<TopoMeshEdge> edges;
        for (std::size_t i = 0; i < spokes.size(); ++i)
            if (chosen >> i & 1) edges.push_back(cage.edge(spokes[i].first, spokes[i].second));
        ASSERT_TRUE(SubdivBevel().bevel(cage, edges, 0.2, 1 + chosen % 3, false, 0)) << chosen;
        EXPECT_NEAR(area(cage), 9, 1e-12) << chosen;
    }
}

TEST(Bevel, KeepsOtherCreasesAndStopsAtTheFarEnd) {
    const TestCage cage(cube());
    SubdivCrease().crease(cage, {cage.edge(0, 1), cage.edge(0, 4)});
    // Both edges border the bottom face, which is only 2 wide, so there each chamfer stops at 1
    // while it takes 1.5 of its side wall. That leaves 8 - 2 * (1.5 * 1 / 2 * 2) = 5, and crease
    // 0-4 survives from z = 0.5 to 1.
    ASSERT_TRUE(SubdivBevel().bevel(cage, {cage.edge(0, 1), cage.edge(2, 3)}, 1.5, 1, false, 0));
    EXPECT_THAT(skVom::subdivTopo::getCreases(cage.mesh()),
                ElementsAre(skVom::getPreferredEdge(edgeAt(cage, {-1, -1, 0.75}))));
    EXPECT_NEAR(volume(cage), 5, 1e-12);
}

TEST(Bevel, RefusesValuesOutOfRange) {
    const TestCage cage(cube());
    const std::string before = snapshot(cage);
    const struct {
        double width;
        int segments;
        bool unit;
        double ratio;
    } cases[] = {{-0.1, 1, false, 0},   {1.5, 1, true, 0},    {0.5, 0, false, 0}, {0.5, 33, false, 0},
                 {0.5, 1, false, -0.1}, {0.5, 1, false, 1.1}, {NAN, 1, false, 0}};
    for (const auto& [width, segments, unit, ratio] : cases)
        EXPECT_FALSE(SubdivBevel().bevel(cage, {cage.edge(0, 1)}, width, segments, unit, ratio));
    // A null edge among valid ones refuses the call, but an empty selection succeeds and changes
    // nothing.
    EXPECT_FALSE(SubdivBevel().bevel(cage, {cage.edge(0, 1), {}}, 0.5, 1, false, 0));
    EXPECT_TRUE(SubdivBevel().bevel(cage, {}, 0.5, 1, false, 0));
    EXPECT_EQ(snapshot(cage), before);
}

}  // namespace
}  // namespace skVek
