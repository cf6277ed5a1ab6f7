/*
 * Sends real cages through changes that must leave no trace: writing to MXM text and reading back,
 * rebuilding the topology, and extruding a face and undoing it. Counts, consistency and text
 * snapshots are compared before and after.
 */
#include <quillory/MXReader.h>
#include <quillory/MXWriter.h>
#include <quillory/SubdivExtrudeFaces.h>

#include "TestCage.h"

namespace {

using namespace fixtures;

TEST(RealCages, SurviveFilesAndReconstruction) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        const TestCage cage(readOff(name + ".off"));
        ASSERT_TRUE(isConsistent(cage));
        const std::string text = skVek::serializeAsMXM(cage, "");
        skVek::MXReader reader;
        ASSERT_TRUE(reader.readMXMString(text));
        const TestCage copy;
        // The reader hands out its surfaces one by one, and all go into the same copy, which must
        // end with the counts of the whole cage.
        for (int part = 0; part < static_cast<int>(reader.subdivsCount()); ++part) {
            ASSERT_TRUE(reader.assignSurfaceToControlCage(copy, part));
        }
        EXPECT_TRUE(isConsistent(copy));
        EXPECT_EQ(copy.counts(), cage.counts());
        // The text is compared only when it holds at most one surface.
        EXPECT_TRUE(reader.subdivsCount() > 1 || skVek::serializeAsMXM(copy, "") == text);

        const std::string before = snapshot(cage);
        cage.alg().reconstructTopology();
        EXPECT_TRUE(isConsistent(cage));
        EXPECT_EQ(snapshot(cage), before);
    }
}

TEST(RealCages, HaveEachFaceExtrudedAndUndone) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        const TestCage cage(readOff(name + ".off"));
        const auto state = cage.alg().createUndoState();
        const std::string before = snapshot(cage);
        const int faceCount = cage.data().getNumFaces();
        for (int id = 0; id < faceCount; ++id) {
            SCOPED_TRACE(name + ", face " + std::to_string(id));
            const int sides = cage.face(id).numVertices();
            skVek::SubdivExtrudeFaces().extrude(cage, cage.faces({id}));
            // The extruded face remains as the cap and each side adds one face, so a quad adds 4.
            ASSERT_EQ(cage.data().getNumFaces(), faceCount + sides);
            ASSERT_TRUE(isConsistent(cage));
            // The next id counts on the original numbering, so each extrusion is undone before it.
            cage.alg().resetToState(*state);
            ASSERT_TRUE(isConsistent(cage));
        }
        EXPECT_EQ(snapshot(cage), before) << name;
    }
}

}  // namespace
