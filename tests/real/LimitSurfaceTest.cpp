/*
 * Compares subdivided real cages with recorded points, and checks that the patches of their limit
 * surface join up, with and without creases. Tolerances for positions scale with the cage's
 * bounding box, so large and small cages are judged alike.
 */
#include <quillory/LimnSubdiv.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivLimitSurfaceTopology.h>

#include <fstream>

#include "LimitPatches.h"
#include "TestCage.h"

namespace {

using namespace fixtures;
using skLinear::Point;

TEST(RealCages, SubdivideToTheKnownPoints) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        std::ifstream expected(name + ".expect");
        std::string word;
        int vertexCount = 0;
        int faceCount = 0;
        // A cage whose record is absent or does not start with a word and two counts is passed
        // over without failing.
        if (!(expected >> word >> vertexCount >> faceCount)) continue;

        const TestCage cage(readOff(name + ".off"));
        const double tolerance = 1e-9 * cage.alg().getBoundingBox().diagonalLength();
        const auto fine = skVek::uniformTessellation(cage.mesh(), 3);
        EXPECT_EQ(fine->numVertices(), vertexCount);
        EXPECT_EQ(fine->numFaces(), faceCount);

        const LimitPatches patches(cage.mesh());
        EXPECT_LT(patches.distanceFromRefinement(3, true), tolerance);
        const skVek::SubdivLimitSurfaceTopology map(cage);
        // The recorded refined points are matched to the fine mesh's leading vertices, one for
        // each cage vertex in the same order, so image must advance once per record.
        skGeom::TopoMeshVertex image = fine->firstVertex();
        for (skGeom::TopoMeshVertex vertex : cage.mesh().vertices()) {
            Point refined;
            Point limit;
            ASSERT_TRUE(expected >> word >> refined[0] >> refined[1] >> refined[2] >> limit[0] >> limit[1] >> limit[2]);
            EXPECT_LT(distance(image.point(), refined), tolerance);
            EXPECT_LT(distance(map.getLimitSurfacePosition(vertex), limit), tolerance);
            image = image.nextVertex();
        }
    }
}

TEST(RealCages, GiveSmoothPatchesWithoutGaps) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        const TestCage cage(readOff(name + ".off"));
        for (const bool creased : {false, true}) {
            SCOPED_TRACE(creased ? "creased" : "smooth");
            // Only the second round creases, taking every seventh edge: 0, 7, 14 and so on. The
            // smooth round must come first, since both use the same cage.
            for (int id = 0; creased && id < cage.mesh().numEdges(); id += 7)
                skVek::SubdivCrease().crease(cage, {cage.data().getEdge(id)});
            // Built anew in each round, after the creasing, so that the patches reflect it.
            const LimitPatches patches(cage.mesh());
            const LimitPatches::Seams seams = patches.seams();
            EXPECT_LT(seams.gap, 1e-9 * cage.alg().getBoundingBox().diagonalLength());
            EXPECT_LT(seams.kink, 0.1);
            EXPECT_LT(seams.kinkNearVertex, 1);
            EXPECT_LT(patches.distanceFromLimit(), 1e-3);
        }
    }
}

}  // namespace
