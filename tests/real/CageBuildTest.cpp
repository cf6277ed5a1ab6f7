/*
 * Edits cages read from real data and checks that they stay sound: inner faces are deleted and put
 * back, and a cage is joined to its mirror image and thickened. Both tests lean on face ids
 * staying in step, the first by comparing counts after each repair, the second by resetting to a
 * saved state after each bridge. Without the data they are skipped.
 */
#include <quillory/SubdivAppend.h>
#include <quillory/SubdivAppendQuad.h>
#include <quillory/SubdivBridge.h>
#include <quillory/SubdivCopy.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivFillHole.h>
#include <quillory/SubdivSplit.h>
#include <quillory/SubdivSymmetry.h>
#include <quillory/SubdivThicken.h>
#include <quillory/SubdivTransform.h>

#include <cmath>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;

// One corner on the border is enough, even if each edge of the face has a neighbour.
bool touchesBorder(skGeom::TopoMeshFace face) {
    for (const auto edge : face.edges())
        if (edge.vertex().onBoundary()) return true;
    return false;
}

TEST(RealCages, HaveEachInnerFaceDeletedAndPutBack) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        const TestCage cage(readOff(name + ".off"));
        const std::vector<int> counts = cage.counts();
        const double before = volume(cage);
        for (int id = 0; id < counts[0]; ++id) {
            if (touchesBorder(cage.face(id))) continue;
            SCOPED_TRACE(name + ", face " + std::to_string(id));
            std::vector<skLinear::Point> corners;
            // Inserting at the front reverses the corners, 1 2 3 4 becoming 4 3 2 1. The points
            // are copied now because the face is about to go.
            for (const auto edge : cage.face(id).edges()) corners.insert(corners.begin(), edge.vertex().point());
            // The twin belongs to the neighbouring face, so it outlives the deletion and then lies
            // on the hole's rim.
            const int rim = cage.data().getId(cage.face(id).edge().twin());
            ASSERT_NE(subdivDelete(cage, {}, {}, cage.faces({id})), SubdivDeletionResult::kNonManifold);
            ASSERT_TRUE(id % 2 ? SubdivFillHole().fillHole(cage, {cage.data().getEdge(rim)}, 0)
                               : SubdivAppendQuad().appendQuad(cage, corners).status == 0);
            ASSERT_EQ(cage.counts(), counts);
        }
        EXPECT_TRUE(isConsistent(cage));
        EXPECT_NEAR(volume(cage), before, 1e-9 * std::abs(before));
    }
}

TEST(RealCages, AreMirroredBridgedAndThickened) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        const TestCage cage(readOff(name + ".off"));
        const int faceCount = cage.data().getNumFaces();
        const int parts = SubdivSplit(cage).disconnectedPartsCount();
        const TestCage image;
        ASSERT_TRUE(SubdivCopy().copy(cage, image));
        // The shift stands in the last row, so x becomes 1000 - x: 3 goes to 997.
        const double mirror[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1000, 0, 0, 1}};
        SubdivTransform().transform(image, mirror, true);
        SubdivAppend().append(cage, image);
        // The image's faces follow the cage's own, so face id has its mirror at faceCount + id.
        ASSERT_TRUE(SubdivSymmetry().symmetry(cage, cage.face(0), cage.face(faceCount)));

        const auto state = cage.alg().createUndoState();
        SubdivBridge bridge;
        bridge.setDivisions(2);
        for (int id = 0; id < faceCount; ++id) {
            if (touchesBorder(cage.face(id))) continue;
            ASSERT_TRUE(bridge.bridgeFacesToFaces(cage, cage.faces({id}), cage.faces({faceCount + id}))) << id;
            // The cage and its image have 2 * parts pieces, and one bridge joins two of them: 2
            // parts each give 4, then 3.
            EXPECT_EQ(SubdivSplit(cage).disconnectedPartsCount(), 2 * parts - 1);
            cage.alg().resetToState(*state);
        }
        ASSERT_TRUE(SubdivThicken().thicken(cage, 0.01, true));
        EXPECT_TRUE(isClosed(cage) && isConsistent(cage) && cage.alg().hasValidSymmetry());
    }
}

}  // namespace
