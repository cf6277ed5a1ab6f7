#include <quillory/LimnSubdiv.h>
#include <quillory/SubdivLimitSurfaceTopology.h>

#include <fstream>

#include "LimitPatches.h"
#include "TestCage.h"

namespace {

using namespace fixtures;
using skGeom::TopoMeshEdge;
using skLinear::Point;

TEST(RealCages, SubdivideToTheKnownPoints) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        std::ifstream expected(name + ".expect");
        std::string word;
        int vertexCount = 0;
        int faceCount = 0;
        if (!(expected >> word >> vertexCount >> faceCount)) continue;

        const TestCage cage(readOff(name + ".off"));
        const double tolerance = 1e-9 * cage.alg().getBoundingBox().diagonalLength();
        const auto fine = skVek::uniformTessellation(cage.mesh(), 3);
        EXPECT_EQ(fine->numVertices(), vertexCount);
        EXPECT_EQ(fine->numFaces(), faceCount);

        const LimitPatches patches(cage.mesh());
        EXPECT_LT(patches.distanceFromRefinement(3, true), tolerance);
        const skVek::SubdivLimitSurfaceTopology map(cage);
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

/// Relative to the size of the faces, against the patches of the once refined mesh, whose caps are half as large.
double changeUnderRefinement(const skGeom::TopoMesh& mesh, const LimitPatches& patches) {
    const auto fine = skVek::uniformTessellation(mesh, 1);
    const LimitPatches finePatches(*fine);
    double worst = 0;
    skGeom::TopoMeshFace quarter = fine->firstFace();
    for (TopoMeshEdge corner : mesh.edges()) {
        double size = 0;
        for (TopoMeshEdge side : corner.face().edges())
            size = std::max(size, distance(side.vertex().point(), side.endVertex().point()));
        for (double s = 0.125; s > 1e-4; s /= 2.5) {
            for (double t : {0.0, s}) {
                const Point atCorner = finePatches.point(quarter.edge(), 2 * s, 2 * t);
                const Point atCentre = finePatches.point(quarter.edge().next().next(), 2 * s, 2 * t);
                worst = std::max({worst, distance(patches.point(corner, s, t), atCorner) / size,
                                  distance(patches.point(corner, 1 - s, 1 - t), atCentre) / size});
            }
        }
        quarter = quarter.nextFace();
    }
    return worst;
}

TEST(RealCages, GiveSmoothPatchesWithoutGaps) {
    if (realCages().empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const std::string& name : realCages()) {
        SCOPED_TRACE(name);
        const TestCage cage(readOff(name + ".off"));
        const LimitPatches patches(cage.mesh());
        const LimitPatches::Seams seams = patches.seams();
        EXPECT_LT(seams.gap, 1e-9 * cage.alg().getBoundingBox().diagonalLength());
        EXPECT_LT(seams.kink, 0.1);
        EXPECT_LT(seams.kinkNearVertex, 1);
        EXPECT_LT(changeUnderRefinement(cage.mesh(), patches), 1e-3);
    }
}

}  // namespace
