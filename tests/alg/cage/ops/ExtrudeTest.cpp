/*
 * Extrudes faces and edges and checks counts, positions and volumes. The work has two steps:
 * extrude adds walls of no height and remembers the new parts, then offset moves them, as often as
 * it is called. Snapshots show that a refused or undone extrusion leaves the cage as it was.
 * addMirror gives a cage a symmetry plane, so that the image of a selection has to follow it. In
 * the counts, the second number is the sum of face corners, four for each quad.
 */
#include <gmock/gmock.h>
#include <morphels/chain.h>
#include <morphels/files.h>
#include <quillory/MXWriter.h>
#include <quillory/SubdivExtrudeEdges.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivMoveCV.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "TestCage.h"

namespace skVek {
namespace {

using namespace fixtures;
using skLinear::Point;
using testing::ElementsAre;
using DataCage = skVom::SubdivControlCage;

int edgeId(const TestCage& cage, int from, int to) { return DataCage::getId(cage.edge(from, to)); }

/// Commits the same surface with a mirror in the plane at `x`, by way of its file.
void addMirror(const TestCage& cage, const std::string& x) {
    std::string text = serializeAsMXM(cage, "");
    const std::string path = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read back. If the text lacks the 13 characters of "reflections 0", find returns npos and
    // replace throws.
    std::ofstream(path) << text.replace(text.find("reflections 0"), 13, "reflections 1 0 2 " + x + " 0 0 1 0 0");
    morphels_Stream* stream = morphels_createFileStream(path.c_str(), 0);
    morphels_Surface* surface = morphels_createMorphelSurface();
    morphels_load_MorphelSurface(surface, stream);
    morphels_destroyStream(stream);
    std::remove(path.c_str());
    cage.alg().getTopoManip(SubdivTopoManip::Finish)->getModifiableSurface() =
        morphel::Surface(morphels_ChainGroup_createChain(morphels_getDefaultChainGroup(), surface), false);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(cage.alg().hasValidSymmetry());
}

/// Above the plane z = 0, for a cage that is open only there or along vertical walls.
double volume(const TestCage& cage) {
    double sum = 0;
    for (const skGeom::TopoMeshFace face : cage.allFaces()) {
        const Point a = face.edge().vertex().point();
        for (const skGeom::TopoMeshEdge edge : face.edges()) {
            const Point b = edge.vertex().point();
            const Point c = edge.endVertex().point();
            // Twice the signed area of a triangle seen from above, times the sum of its heights,
            // over 6, is the prism down to the plane. Vertical walls have no such area and add
            // nothing. For the plain cube the top gives 4 * 1 and the bottom -4 * -1, together 8.
            sum += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) * (a[2] + b[2] + c[2]) / 6;
        }
    }
    return sum;
}

TEST(ExtrudeFaces, RaisesTheTopOfACubeStepByStep) {
    const TestCage cage(cube());
    const auto start = cage.alg().createUndoState();
    const std::string before = snapshot(cage);
    SubdivExtrudeFaces extrusion;
    // Nothing is extruded yet, so this offset has no effect and the volume is still 8 after
    // extrude.
    extrusion.offset({0, 0, 1}, 1);
    // The extrusion runs on a temporary copy, yet the offsets below go through the original
    // object, so both must share one state.
    SubdivExtrudeFaces(extrusion).extrude(cage, cage.faces({kTop}));
    EXPECT_THAT(cage.counts(), ElementsAre(10, 40, 12));
    EXPECT_NEAR(volume(cage), 8, 1e-12);
    extrusion.offset({0, 0, 1}, 1);
    // Infinity is ignored: the top rises by 1 + 0.5 and the volume becomes 8 + 4 * 1.5 = 14.
    extrusion.offset({0, 0, 1}, INFINITY);
    extrusion.offset({0, 0, 1}, 0.5);
    EXPECT_TRUE(isConsistent(cage));
    EXPECT_NEAR(volume(cage), 14, 1e-12);
    ASSERT_THAT(extrusion.getExtrudedFaces(), ElementsAre(cage.face(kTop)));
    EXPECT_EQ(cage.face(kTop).edge().vertex().point()[2], 2.5);

    cage.alg().resetToState(*start);
    // The extruded faces went away with the reset, and a late offset must not move what is there
    // now.
    extrusion.offset({0, 0, 1}, 1);
    EXPECT_EQ(snapshot(cage), before);
}

TEST(ExtrudeFaces, WallsEachRegionOrEachFace) {
    const struct {
        std::vector<int> faces;
        bool weld;
        int faceCount, vertexCount;
    } cases[] = {
        {{0, 1}, true, 15, 22},
        {{0, 1}, false, 17, 24},
        {{0, 4}, true, 17, 24},
        {{0, 1, 2, 3, 5, 6, 7, 8}, true, 25, 32},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, true, 21, 28},
    };
    // A welded region gets one wall for each border edge: faces 0 and 1 together have six, 9 + 6 =
    // 15, but eight when kept apart. Faces 0 and 4 touch only at a corner, which is copied for
    // both. With all nine chosen, the four inner vertices move without a copy, 16 + 12 = 28.
    for (const auto& [ids, weld, faceCount, vertexCount] : cases) {
        const TestCage cage(grid(3, 3));
        std::vector<skGeom::TopoMeshFace> faces;
        for (const int id : ids) faces.push_back(cage.face(id));
        SubdivExtrudeFaces extrusion;
        extrusion.weldAdjacentFaces(weld);
        extrusion.extrude(cage, faces);
        extrusion.offset({0, 0, 1}, 2);
        EXPECT_TRUE(isConsistent(cage));
        EXPECT_THAT(cage.counts(), ElementsAre(faceCount, 4 * faceCount, vertexCount));
        EXPECT_NEAR(volume(cage), 2.0 * static_cast<double>(ids.size()), 1e-12);
    }
}

TEST(ExtrudeFaces, OneBadFaceRevertsAll) {
    for (const bool weld : {true, false}) {
        const TestCage cage(cube());
        const std::string before = snapshot(cage);
        SubdivExtrudeFaces extrusion;
        extrusion.weldAdjacentFaces(weld);
        // Face 99 does not exist, so the two good faces must stay unextruded as well.
        extrusion.extrude(cage, cage.faces({kTop, kLeft, 99}));
        extrusion.offset({0, 0, 1}, 1);
        EXPECT_EQ(snapshot(cage), before);
    }
}

TEST(ExtrudeFaces, MirrorsTheExtrusionOnce) {
    for (const bool weld : {true, false}) {
        const TestCage cage(cube());
        addMirror(cage, "0");
        SubdivExtrudeFaces extrusion;
        extrusion.weldAdjacentFaces(weld);
        // Without welding, both faces of the mirrored pair are chosen, and still each is extruded
        // once: 6 + 2 * 4 = 14 faces.
        extrusion.extrude(cage, weld ? cage.faces({kRight}) : cage.faces({kRight, kLeft}));
        extrusion.offset({1, 0, 0}, 1);
        EXPECT_THAT(cage.counts(), ElementsAre(14, 56, 16));
        EXPECT_EQ(cage.face(kLeft).edge().vertex().point()[0], -2);
        // The top is its own mirror image. It adds a block of 4 to a bar of 4 * 2 * 2 = 16.
        extrusion.extrude(cage, cage.faces({kTop}));
        extrusion.offset({0, 0, 1}, 1);
        EXPECT_NEAR(volume(cage), 20, 1e-12);
        EXPECT_TRUE(cage.alg().hasValidSymmetry());
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(ExtrudeEdges, GrowsTheBorderAndNamesTheSources) {
    for (const bool weld : {true, false}) {
        const TestCage cage(grid(2, 1));
        const std::vector<int> given{edgeId(cage, 0, 1), edgeId(cage, 1, 2)};
        SubdivExtrudeEdges extrusion;
        extrusion.weldAdjacentEdges(weld);
        extrusion.extrude(cage, given);
        extrusion.offset({0, -1, 0}, 3);
        EXPECT_TRUE(isConsistent(cage));
        // The shared vertex 1 is copied once when welded, 6 + 3 = 9, and once for each edge
        // otherwise.
        EXPECT_THAT(cage.counts(), ElementsAre(4, 16, weld ? 9 : 10));
        const std::vector<skGeom::TopoMeshEdge> made = extrusion.getExtrudedEdges();
        ASSERT_EQ(made.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(made[i].vertex().point(), Point(i, -3, 0));
            EXPECT_EQ(made[i].endVertex().point(), Point(i + 1, -3, 0));
            EXPECT_EQ(DataCage::getId(extrusion.getEdgeBeforeExtrusion(made[i])), given[i]);
        }

        const std::string before = snapshot(cage);
        // Edge 2-5 is on the border, but 1-4 has two faces, so both are refused and the list of
        // extruded edges is emptied.
        extrusion.extrude(cage, {edgeId(cage, 2, 5), edgeId(cage, 1, 4)});
        EXPECT_EQ(snapshot(cage), before);
        EXPECT_TRUE(extrusion.getExtrudedEdges().empty());
    }
}

TEST(ExtrudeEdges, AnImageHasNoGivenSourceAndTheSeamStaysClosed) {
    const TestCage cage(grid(2, 1));
    addMirror(cage, "1");
    SubdivExtrudeEdges extrusion;
    extrusion.extrude(cage, {edgeId(cage, 0, 1)});
    // Vertex 1 lies on the mirror plane, so its copy follows only the y part of the offset. The x
    // part would open the seam between the strip and its image.
    extrusion.offset({-1, -1, 0}, 1);
    const std::vector<skGeom::TopoMeshEdge> made = extrusion.getExtrudedEdges();
    ASSERT_EQ(made.size(), 2u);
    // An image has no source among the given edges, and the edge itself comes back.
    EXPECT_EQ(extrusion.getEdgeBeforeExtrusion(made[1]), made[1]);
    EXPECT_EQ(made[1].vertex().point(), Point(1, -1, 0));
    EXPECT_EQ(made[1].endVertex().point(), Point(3, -1, 0));
    EXPECT_TRUE(cage.alg().hasValidSymmetry());
}

TEST(ExtrudeFaces, ExtrudesAndRestoresTheFacesOfRealCages) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& path : realCages()) {
        const TestCage cage(readOff(path + ".off"));
        const std::string before = snapshot(cage);
        const auto start = cage.alg().createUndoState();
        const int faceCount = cage.mesh().numFaces();
        for (int id = 0; id < faceCount; ++id) {
            const int sides = cage.face(id).numVertices();
            SubdivExtrudeFaces().extrude(cage, cage.faces({id}));
            ASSERT_EQ(cage.mesh().numFaces(), faceCount + sides) << path << ' ' << id;
            // The consistency check runs for ids 0, 64, 128 and so on, the face count for each id.
            ASSERT_TRUE(id % 64 != 0 || isConsistent(cage)) << path << ' ' << id;
            cage.alg().resetToState(*start);
        }
        EXPECT_EQ(snapshot(cage), before) << path;
    }
}

}  // namespace
}  // namespace skVek
