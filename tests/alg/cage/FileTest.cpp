/*
 * Writes control cages as text or as files, reads them back and compares the result with the
 * source. A reader gathers one surface per connected part, and a surface is then added to a cage
 * by its index. Refused input must leave no file, no extra surface and no broken cage behind, so
 * many tests check consistency and counts after a failure.
 */
#include <gmock/gmock.h>
#include <quillory/MXReader.h>
#include <quillory/MXWriter.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "KernelEdits.h"

namespace {

using namespace fixtures;
using namespace kernel;
using skLinear::Point;
using skVek::MXReader;
using skVek::serializeAsMXM;
using skVek::serializeAsMXS;

// Vertices are taken in the order of their ids, so comparing two lists also compares the
// numbering.
std::vector<Point> pointsOf(const TestCage& cage) {
    std::vector<Point> points;
    for (int id = 0; id < cage.mesh().numVertices(); ++id) points.push_back(cage.vertex(id).point());
    return points;
}

struct CageFiles : testing::Test {
    // Removing a file that was not written is no error, so tests that expect no file need no
    // special care.
    ~CageFiles() override { std::filesystem::remove(path); }

    const std::string path = testing::TempDir() + "cage-" + std::to_string(std::random_device()());
    MXReader reader;
};

TEST_F(CageFiles, OneSurfaceComesBackInExactParts) {
    Polygons parts = cube().add(grid(1, 1), {5, 0, 0}).add(polygon(17), {9, 0, 0});
    // This sum is not the double nearest to 0.3, so the exact comparison below fails if the text
    // drops digits.
    parts.points[0][0] = 0.1 + 0.2;
    const TestCage cage(parts);
    creaseEdge(*commitOn(cage), cage.data().getId(cage.edge(0, 1)));
    const std::string text = serializeAsMXM(cage, "");
    EXPECT_EQ(creasedVertexCount(cage), 0);

    // The file does not exist yet.
    EXPECT_FALSE(reader.readMXM(path));
    EXPECT_TRUE(reader.readMXMString(text));
    EXPECT_EQ(reader.subdivsCount(), 3u);
    std::ofstream(path, std::ios::binary) << text;
    // A copy of the reader does the reading, yet the original then counts 6: copies share their
    // surfaces, and a new reading adds to the earlier ones.
    EXPECT_TRUE(MXReader(reader).readMXM(path));
    EXPECT_EQ(reader.subdivsCount(), 6u);

    const TestCage copy;
    // Valid indices are 0 to 5, so these lie just outside on either side.
    for (int index : {-1, 6})
        EXPECT_FALSE(reader.assignSurfaceToControlCage(copy, index) || reader.updateMorphelVersion(index));
    // Indices 3 to 5 repeat the parts of the first reading. So 0 is the cube, 4 the single quad
    // and 2 the polygon with 17 sides, which rebuilds the source in its order.
    for (int index : {0, 4, 2}) {
        EXPECT_TRUE(reader.assignSurfaceToControlCage(copy, index));
        EXPECT_TRUE(isConsistent(copy));
    }
    EXPECT_EQ(pointsOf(copy), parts.points);
    EXPECT_THAT(skVom::subdivTopo::getCreases(copy.mesh()),
                testing::ElementsAre(skVom::getPreferredEdge(copy.edge(0, 1))));

    EXPECT_TRUE(reader.assignSurfaceToControlCage(copy, 0));
    // A surface is added to what the cage holds: 6 + 1 + 1 faces, and then the cube's 6 again.
    EXPECT_EQ(copy.data().getNumFaces(), 8 + 6);
}

TEST_F(CageFiles, DamagedTextIsRefusedOrSound) {
    const std::string text = serializeAsMXM(TestCage(cube()), "");
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        // The text has to be recognised as incomplete wherever it breaks off.
        EXPECT_FALSE(reader.readMXMString(text.substr(0, at))) << at;
        for (const char* damage : {"9", "4000000000", "-"}) {
            MXReader other;
            // A changed character may still leave readable text, so the result is not checked.
            // What counts is that the cage stays consistent; 4000000000 does not fit a signed
            // 32-bit integer.
            other.readMXMString(std::string(text).replace(at, 1, damage));
            const TestCage cage;
            other.assignSurfaceToControlCage(cage, 0);
            EXPECT_TRUE(isConsistent(cage)) << at;
        }
    }
    EXPECT_EQ(reader.subdivsCount(), 0u);
}

TEST_F(CageFiles, NonManifoldSurfacesAreNeitherStoredNorCommitted) {
    Polygons bowTie = grid(2, 2);
    // Two faces at opposite corners of the grid that share only its middle vertex.
    bowTie.faces = {bowTie.faces[0], bowTie.faces[3]};
    const TestCage pinched(bowTie);
    // The text itself can be read, but its surface is left out.
    EXPECT_TRUE(reader.readMXMString(serializeAsMXM(pinched, "")));
    EXPECT_EQ(reader.subdivsCount(), 0u);

    ASSERT_TRUE(reader.readMXMString(serializeAsMXM(TestCage(cube()), "")));
    // The target is the pinched cage here, so a sound surface is refused as well, and its two
    // faces remain.
    EXPECT_FALSE(reader.assignSurfaceToControlCage(pinched, 0));
    EXPECT_EQ(pinched.data().getNumFaces(), 2);
}

TEST_F(CageFiles, RecordAWellFormedVersion) {
    const TestCage cage(cube());
    // Too few parts, an empty part, a trailing dot, letters and a number that is too large.
    for (const char* malformed : {"4.1", "4..2", "4.1.", "a.b.c", "1.2.99999999999"}) {
        EXPECT_EQ(serializeAsMXM(cage, malformed), "") << malformed;
        EXPECT_FALSE(serializeAsMXS({{&cage.data(), {}}}, path, malformed));
    }
    EXPECT_FALSE(serializeAsMXS({}, path, ""));
    EXPECT_FALSE(std::filesystem::exists(path));

    // The first three parts are packed as 4 * 1000000 + 2 * 1000 + 4, and the fourth is left out.
    EXPECT_THAT(serializeAsMXM(cage, "4.2.4.7"), testing::HasSubstr("4002004"));
    // Packed the same way this is 2 * 10^15, far beyond 32 bits, and must still be accepted.
    EXPECT_NE(serializeAsMXM(cage, "2000000000.0.0"), "");
    ASSERT_TRUE(reader.readMXMString(serializeAsMXM(cage, "1.0.0")));
    EXPECT_TRUE(reader.updateMorphelVersion(0));
    EXPECT_EQ(serializeAsMXM(*skVek::createSubdivControlCage(), ""), "");
}

TEST_F(CageFiles, SeveralSurfacesComeBackTransformed) {
    const TestCage cages[] = {TestCage(cube()), TestCage(cube())};
    const std::map<const skVom::SubdivControlCage*, skLinear::AffineMatrix> placed{
        {&cages[0].data(), skLinear::AffineMatrix().translate({10, 0, 0})},
        {&cages[1].data(), skLinear::AffineMatrix().rotateZ(skLinear::toRadians(30))}};
    EXPECT_FALSE(reader.readMXS(path));
    EXPECT_FALSE(serializeAsMXS(placed, path + "/no/folder", ""));
    ASSERT_TRUE(serializeAsMXS(placed, path, "4.2.4"));
    ASSERT_TRUE(reader.readMXS(path));
    ASSERT_EQ(reader.subdivsCount(), 2u);

    int index = 0;
    // The map is ordered by address, not by position in the array, so the indices are matched by
    // walking the same map that was written.
    for (const auto& [source, matrix] : placed) {
        const TestCage copy;
        ASSERT_TRUE(reader.assignSurfaceToControlCage(copy, index++));
        for (int id = 0; id < 8; ++id) {
            // The matrix goes into the stored points only; the source cage keeps its own.
            EXPECT_EQ(source->getVert(id).point(), cube().points[id]);
            EXPECT_TRUE(equivalent(copy.vertex(id).point(), cube().points[id] * matrix, 1e-12));
        }
    }

    // One cage without a surface is enough to refuse the whole set.
    EXPECT_FALSE(serializeAsMXS({{&cages[0].data(), {}}, {skVek::createSubdivControlCage().get(), {}}}, path, ""));
    std::filesystem::resize_file(path, 0);
    // An empty file is read without error and adds nothing to the two surfaces.
    EXPECT_TRUE(reader.readMXS(path));
    EXPECT_EQ(reader.subdivsCount(), 2u);
}

}  // namespace
