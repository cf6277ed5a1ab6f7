// Seeded sequences of all operations. Each round of --gtest_repeat takes new seeds.

#include <quillory/SubdivBevel.h>
#include <quillory/SubdivInsertEdge.h>
#include <quillory/SubdivInsertEdgeLoop.h>
#include <quillory/SubdivMulticut.h>
#include <quillory/SubdivUnweld.h>
#include <quillory/SubdivWeld.h>

#include <filesystem>
#include <numbers>
#include <random>

#include "CageMeasures.h"
#include "RandomModeller.h"

namespace skVek {
namespace {

using namespace fixtures;
using namespace skGeom;
using skLinear::Point;
using skLinear::Vector;

/// A cage, and the file it was read from or the fixture it was built as.
struct NamedCage {
    std::string name;
    Polygons polygons;
};

std::vector<NamedCage> readRealCages() {
    std::vector<NamedCage> cages;
    for (const std::string& path : realCages())
        cages.push_back({std::filesystem::path(path + ".off").filename().string(), readOff(path + ".off")});
    return cages;
}

std::vector<Polygons> polygonsOf(const std::vector<NamedCage>& cages) {
    std::vector<Polygons> polygons;
    for (const NamedCage& cage : cages) polygons.push_back(cage.polygons);
    return polygons;
}

TEST(RandomModelling, KeepsTheCageSoundAndSymmetric) {
    const std::vector<Polygons> cages = polygonsOf(readRealCages());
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

/// Whether the knife must cut over an edge from 0.3 along the side after it to 0.3 along the side after its twin, seen
/// along `eye`: the segment between the two points crosses the edge strictly between its ends and between the points,
/// and each piece runs inside its own face. Elsewhere the segment may run through a notch, past the silhouette, or meet
/// the edge's line beyond the edge, and the knife may rightly refuse.
bool mustCutOver(TopoMeshEdge e, const Vector& eye) {
    const auto along = [](TopoMeshEdge side) { return lerp(side.vertex().point(), side.endVertex().point(), 0.3); };
    const Point from = along(e.next()), to = along(e.twin().next());
    const double margin = 1e-6 * (to - from).length();
    const Vector blade = cross(eye, to - from).normalized();
    const double start = dot(e.vertex().point() - from, blade), end = dot(e.endVertex().point() - from, blade);
    if (!(std::min(start, end) < -margin && std::max(start, end) > margin)) return false;
    const Point crossing = lerp(e.vertex().point(), e.endVertex().point(), start / (start - end));
    const Vector sight = eye.normalized();
    const auto onScreen = [&](const Vector& v) { return v - sight * dot(v, sight); };
    const Vector screenSegment = onScreen(to - from);
    const double t = dot(onScreen(crossing - from), screenSegment) / screenSegment.length2();
    return t * screenSegment.length() > margin && (1 - t) * screenSegment.length() > margin &&
           runsInside(e.face(), from, e.next(), crossing, e, areaVector(e.face()), margin) &&
           runsInside(e.face(), from, e.next(), crossing, e, eye, margin) &&
           runsInside(e.twin().face(), crossing, e.twin(), to, e.twin().next(), areaVector(e.twin().face()), margin) &&
           runsInside(e.twin().face(), crossing, e.twin(), to, e.twin().next(), eye, margin);
}

using Call = bool (*)(const TestCage&, TopoMeshEdge);

/// Calls that must succeed, or leave the cage as it was where they rightly cannot, at every edge of any sound cage.
const std::pair<const char*, Call> kEverywhereCalls[] = {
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
         const Vector eye = areaVector(e.face()).normalized() + areaVector(e.twin().face()).normalized();
         return !mustCutOver(e, eye) ||
                SubdivMulticut().insertPoints(cage, {{{e.next(), 0.3}, {e.twin().next(), 0.3}}}, viewAlong(eye));
     }},
    {"unweld", [](const TestCage& cage,
                  TopoMeshEdge e) { return subdivUnweld(cage, chainThrough(e)) != SubdivUnweldResult::kFailed; }},
    {"collapse",
     [](const TestCage& cage, TopoMeshEdge e) {
         const bool pinches = e.twin() && e.vertex().onBoundary() && e.endVertex().onBoundary();
         return pinches || SubdivWeld().weld(cage, std::vector{e.vertex(), e.endVertex()}, 0, 0);
     }},
};

/// Runs every call at every `stride`-th edge, each on the cage as it was built.
void expectEveryCallSucceeds(const NamedCage& named, int stride) {
    const TestCage cage(named.polygons);
    const auto start = cage.alg().createUndoState();
    for (const auto& [name, call] : kEverywhereCalls) {
        for (int id = 0; id < cage.mesh().numEdges(); id += stride) {
            const TopoMeshEdge edge = cage.data().getEdge(id);
            if (!edge) continue;
            EXPECT_TRUE(call(cage, edge))
                << named.name << ": " << name << " at edge " << id << " from vertex "
                << cage.data().getId(edge.vertex()) << " to " << cage.data().getId(edge.endVertex());
            cage.alg().resetToState(*start);
        }
    }
    EXPECT_TRUE(isConsistent(cage)) << named.name;
}

TEST(Cuts, SucceedEverywhereOnRealCages) {
    const std::vector<NamedCage> cages = readRealCages();
    if (cages.empty()) GTEST_SKIP() << "QUILLORY_DATA is not set";
    for (const NamedCage& cage : cages) expectEveryCallSucceeds(cage, 3);
}

TEST(Cuts, SucceedEverywhereOnConcaveWarpedPrisms) {
    // A comb of three teeth and a crown of three points, with notches deeper than the faces beside them are wide, and
    // their tops warped by a fifth of their height. Over a notch the segment of a cut runs outside the face.
    const std::vector<std::pair<double, double>> comb = {{0, 0},   {5, 0},   {5, 3.3}, {4, 3.3}, {4, 0.3}, {3, 0.3},
                                                         {3, 3.3}, {2, 3.3}, {2, 0.3}, {1, 0.3}, {1, 3.3}, {0, 3.3}};
    const std::vector<std::pair<double, double>> crown = {{0, 0},   {4, 0},   {4, 3},     {3.2, 0.5}, {2.6, 3},
                                                          {2, 0.5}, {1.4, 3}, {0.8, 0.5}, {0, 3}};
    skLinear::AffineMatrix far;
    far.translate({1e4, -2e4, 5e3}).rotate(skLinear::Normal(1, 2, 3), 0.7).scale(10, 10, 10);
    const std::pair<const char*, skLinear::AffineMatrix> placings[] = {{"", skLinear::AffineMatrix()},
                                                                       {", x10, turned and far", far}};
    for (const auto& [placing, matrix] : placings) {
        expectEveryCallSucceeds({std::string("comb prism") + placing, transformed(prism(comb, 1, 0.2), matrix)}, 1);
        expectEveryCallSucceeds({std::string("crown prism") + placing, transformed(prism(crown, 1, 0.2), matrix)}, 1);
    }
}

}  // namespace
}  // namespace skVek
