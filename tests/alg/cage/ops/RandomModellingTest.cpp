// Seeded sequences of all operations. Each round of --gtest_repeat takes new seeds.

#include <quillory/SubdivBevel.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivUnweld.h>
#include <quillory/SubdivWeld.h>

#include <random>

#include "CageMeasures.h"
#include "RandomModeller.h"

namespace skVek {
namespace {

using namespace fixtures;
using namespace skGeom;
using skLinear::Vector;

Vector normalOf(TopoMeshFace face) {
    Vector sum;
    for (const TopoMeshEdge edge : face.edges())
        sum += cross(edge.vertex().point() - centreOf(face), edge.endVertex().point() - centreOf(face));
    return sum.normalized();
}

std::vector<Polygons> readRealCages() {
    std::vector<Polygons> cages;
    for (const std::string& path : realCages()) cages.push_back(readOff(path + ".off"));
    return cages;
}

TEST(RandomModelling, KeepsTheCageSoundAndSymmetric) {
    const std::vector<Polygons> cages = readRealCages();
    static unsigned seed = 0;
    for (int i = 0; i < 12 && !HasFailure(); ++i, ++seed) {
        SCOPED_TRACE(seed);
        modelAtRandom(std::mt19937(seed), cages, 20, SymmetryCheck::kMustSurvive);
    }
}

TEST(Cuts, ReportARefusedCommit) {
    Polygons bowTie = grid(2, 2);
    bowTie.faces = {bowTie.faces[0], bowTie.faces[3]};
    const TestCage cage(bowTie);
    const std::string before = snapshot(cage);
    SubdivInsertEdge path;
    EXPECT_TRUE(path.setParams(cage, {cage.edge(0, 1)}, 0.5, kDefault, false, false));
    EXPECT_FALSE(path.insert() || !path.getNewEdges().empty());
    SubdivInsertEdgeLoop loop;
    EXPECT_TRUE(loop.setParams(cage, cage.edge(0, 1), cage.vertex(0), 0.5, kDefault, false));
    EXPECT_FALSE(loop.insertLoop() || !loop.getNewEdges().empty());
    SubdivMulticut knife;
    int vertex = -1;
    EXPECT_FALSE(knife.insertPoint(cage, {cage.edge(0, 1), 0.5}, {}, vertex) || knife.hasOutputs());
    EXPECT_FALSE(knife.insertPoints(cage, {{{cage.edge(0, 1), 0.5}}}, {}));
    EXPECT_FALSE(SubdivBevel().bevel(cage, {cage.edge(0, 1)}, 0.1, 1, false, 0));
    EXPECT_EQ(snapshot(cage), before);
}

TEST(Cuts, SucceedEverywhereOnRealCages) {
    const std::vector<Polygons> cages = readRealCages();
    if (cages.empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    using Call = bool (*)(const TestCage&, TopoMeshEdge);
    const std::pair<const char*, Call> calls[] = {
        {"bevel an edge",
         [](const TestCage& cage, TopoMeshEdge e) { return SubdivBevel().bevel(cage, {e}, 0.2, 2, true, 1); }},
        {"bevel a corner",
         [](const TestCage& cage, TopoMeshEdge e) {
             std::vector<TopoMeshEdge> star;
             for (const TopoMeshEdge spoke : e.vertex().edges()) star.push_back(spoke);
             return SubdivBevel().bevel(cage, star, 0.2, 3, true, 1);
         }},
        {"insert edges",
         [](const TestCage& cage, TopoMeshEdge e) {
             // Beside a concave corner of a face at both ends, neither side has room, and the cage stays as it was.
             const std::string before = snapshot(cage);
             SubdivInsertEdge tool;
             if (!tool.setParams(cage, chainThrough(e), 0.2, kDefault, true, true)) return false;
             return tool.insert() || snapshot(cage) == before;
         }},
        {"insert a loop",
         [](const TestCage& cage, TopoMeshEdge e) {
             // Through a dart-shaped quad the loop would leave it, and the cage stays as it was.
             if (!e.face().isQuad()) return true;
             const std::string before = snapshot(cage);
             SubdivInsertEdgeLoop tool;
             return tool.setParams(cage, e, e.vertex(), 0.3, kDefault, true) &&
                    (tool.insertLoop() || snapshot(cage) == before);
         }},
        {"cut over an edge",
         [](const TestCage& cage, TopoMeshEdge e) {
             if (!e.twin()) return true;
             const Vector eye = normalOf(e.face()) + normalOf(e.twin().face());
             const auto along = [](TopoMeshEdge side) {
                 return lerp(side.vertex().point(), side.endVertex().point(), 0.3);
             };
             const Vector blade = cross(eye, along(e.next()) - along(e.twin().next()));
             const auto side = [&](TopoMeshVertex end) { return dot(end.point() - along(e.next()), blade); };
             // A segment that misses the edge may leave the silhouette.
             if (side(e.vertex()) * side(e.endVertex()) >= 0) return true;
             return SubdivMulticut().insertPoints(cage, {{{e.next(), 0.3}, {e.twin().next(), 0.3}}}, viewAlong(eye));
         }},
        {"unweld", [](const TestCage& cage,
                      TopoMeshEdge e) { return subdivUnweld(cage, chainThrough(e)) != SubdivUnweldResult::kFailed; }},
        {"collapse",
         [](const TestCage& cage, TopoMeshEdge e) {
             const bool pinches = e.twin() && e.vertex().onBoundary() && e.endVertex().onBoundary();
             return pinches || SubdivWeld().weld(cage, std::vector{e.vertex(), e.endVertex()}, 0, 0);
         }},
    };
    for (const Polygons& polygons : cages) {
        const TestCage cage(polygons);
        const auto start = cage.alg().createUndoState();
        for (const auto& [name, call] : calls) {
            for (int id = 0; id < cage.mesh().numEdges(); id += 3) {
                if (!cage.data().getEdge(id)) continue;
                EXPECT_TRUE(call(cage, cage.data().getEdge(id)))
                    << name << " at " << id << " of " << polygons.faces.size();
                cage.alg().resetToState(*start);
            }
        }
        EXPECT_TRUE(isConsistent(cage));
    }
}

}  // namespace
}  // namespace skVek
