/*
 * Exercises operations on whole cages: deleting, splitting, compressing, appending, copying,
 * creasing and transforming. Ids are the common thread: deletion leaves holes in the numbering,
 * compression closes them and reports the new ids, and appending shifts the added ids past them.
 * Each test compares counts, points or snapshots from before and after. The last one starts from a
 * cage that these operations refuse and checks that neither the cage nor the results given out
 * change.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivAppend.h>
#include <quillory/SubdivCompress.h>
#include <quillory/SubdivCopy.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivDeleteValence2Verts.h>
#include <quillory/SubdivFillHole.h>
#include <quillory/SubdivPrimitives.h>
#include <quillory/SubdivSplit.h>
#include <quillory/SubdivSymmetry.h>
#include <quillory/SubdivThicken.h>
#include <quillory/SubdivTransform.h>

#include "CageMeasures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using skVom::isCreased;
using testing::ElementsAre;
using testing::Pair;
using Result = SubdivDeletionResult;

TEST(Delete, ClassifiesWhatIsLeft) {
    // Each case lists the vertices, edges and faces to delete, the verdict, and the vertex and
    // face counts left. Deleting faces 0 and 3 of a 2 x 2 grid would leave two faces touching at
    // one vertex, so that cage stays whole. Deleting vertex 4 merges the four faces round it into
    // one. The unknown face 99 makes the whole request void, so the top stays too.
    const struct {
        Polygons polygons;
        std::vector<int> verts;
        std::vector<std::pair<int, int>> edges;
        std::vector<int> faces;
        Result result;
        std::vector<int> left;
    } cases[] = {
        {grid(2, 2), {}, {}, {0, 3}, Result::kNonManifold, {9, 4}},
        {grid(3, 1), {}, {}, {1}, Result::kSplitIntoParts, {8, 2}},
        {grid(2, 1), {}, {}, {0, 1}, Result::kEmpty, {0, 0}},
        {grid(2, 2), {4}, {}, {}, Result::kConnected, {8, 1}},
        {cube(), {}, {{0, 1}}, {kTop}, Result::kConnected, {8, 4}},
        {cube(), {}, {}, {}, Result::kConnected, {8, 6}},
        {cube(), {}, {}, {kTop, 99}, Result::kConnected, {8, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const TestCage cage(c.polygons);
        std::vector<skGeom::TopoMeshVertex> verts;
        std::vector<skGeom::TopoMeshEdge> edges;
        std::vector<skGeom::TopoMeshFace> faces;
        for (const int id : c.verts) verts.push_back(cage.vertex(id));
        for (const auto& [from, to] : c.edges) edges.push_back(cage.edge(from, to));
        for (const int id : c.faces) faces.push_back(cage.face(id));
        const std::string before = snapshot(cage);
        // The check must foretell the result of the deletion without touching the cage.
        EXPECT_EQ(subdivDeleteCheck(cage, verts, edges, faces), c.result);
        EXPECT_EQ(snapshot(cage), before);
        EXPECT_EQ(subdivDelete(cage, verts, edges, faces), c.result);
        EXPECT_EQ(vertsAndFaces(cage), c.left);
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Delete, ClearsInnerVerticesOfTwoEdges) {
    const TestCage cage(grid(2, 3));
    SubdivDeleteValence2Verts cleanup;
    EXPECT_FALSE(cleanup.deleteValence2Verts(cage));
    // This removes both inner rows of edges and leaves two columns. Vertices 4 and 7 then have two
    // edges each and go, 12 - 2 = 10, while border vertices such as 3 stay.
    subdivDelete(cage, {}, {cage.edge(3, 4), cage.edge(4, 5), cage.edge(6, 7), cage.edge(7, 8)}, {});
    EXPECT_TRUE(cleanup.deleteValence2Verts(cage));
    EXPECT_THAT(vertsAndFaces(cage), ElementsAre(10, 2));
    EXPECT_NEAR(area(cage), 6, 1e-12);

    // Each corner of the pillow has two edges, but removing one would leave faces with two
    // corners, so all three stay.
    const TestCage pillow(Polygons{polygon(3).points, {{0, 1, 2}, {2, 1, 0}}});
    EXPECT_TRUE(cleanup.deleteValence2Verts(pillow));
    EXPECT_THAT(vertsAndFaces(pillow), ElementsAre(3, 2));
}

TEST(Split, HandsOutThePartsAsTheyWere) {
    const TestCage cage(grid(3, 1));
    subdivDelete(cage, {}, {}, cage.faces({1}));
    SubdivSplit split(cage);
    // The split keeps its own copy of the parts, so they outlive the cleared cage.
    cage.alg().clear();
    EXPECT_EQ(split.disconnectedPartsCount(), 2);
    // Parts are looked up by the face ids of the original cage: face 1 was deleted and face 3
    // never existed, so both give -1.
    EXPECT_EQ(split.getPartIndexByFace(2), 1);
    for (const int missing : {-1, 1, 3}) EXPECT_EQ(split.getPartIndexByFace(missing), -1);

    const TestCage part(cube());
    // An index without a part leaves the target as it was, here still the cube.
    for (const int missing : {-1, 2}) split.assingPartToSubdiv(missing, part);
    EXPECT_THAT(vertsAndFaces(part), ElementsAre(8, 6));
    for (const int index : {0, 1}) {
        split.assingPartToSubdiv(index, part);
        EXPECT_THAT(vertsAndFaces(part), ElementsAre(4, 1));
        EXPECT_TRUE(faceAt(part, {0.5 + 2 * index, 0.5, 0}));
        EXPECT_TRUE(isConsistent(part));
    }
}

TEST(Compress, TellsEveryNewId) {
    const TestCage cage(grid(4, 1));
    SubdivCompress compress;
    // The entry 77 is there to show that compress adds to the maps and does not clear them.
    std::map<int, int> faces{{77, 7}}, links, verts;
    EXPECT_FALSE(compress.compress(faces, links, verts));
    compress.setInput(cage);
    EXPECT_TRUE(compress.compress(faces, links, verts) && links.empty());

    subdivDelete(cage, {}, {}, cage.faces({0, 2}));
    std::vector<std::tuple<int, int, skLinear::Point>> before;
    for (const auto edge : cage.mesh().edges())
        before.emplace_back(cage.data().getId(edge), cage.data().getId(edge.vertex()), edge.vertex().point());
    // Faces 1 and 3 survive and close up to 0 and 1.
    ASSERT_TRUE(compress.compress(faces, links, verts));
    EXPECT_THAT(faces, ElementsAre(Pair(1, 0), Pair(3, 1), Pair(77, 7)));
    EXPECT_TRUE(isConsistent(cage));
    for (const auto& [link, vert, point] : before) {
        // Both maps must agree: the renumbered edge has to start at the renumbered vertex. An id
        // missing from a map makes at() throw, which fails the test.
        EXPECT_EQ(cage.data().getEdge(links.at(link)).vertex(), cage.vertex(verts.at(vert)));
        EXPECT_EQ(cage.vertex(verts.at(vert)).point(), point);
    }
}

// Cage a has five faces left but its face ids still run to 5, so the faces of b start at 6, not 5.
// Edge ids count both directions, 2 x 12 = 24.
TEST(Append, ShiftsIdsPastTheHoles) {
    const TestCage a(cube());
    const TestCage b(Polygons().add(cube(), {5, 0, 0}));
    subdivDelete(a, {}, {}, a.faces({kRight}));
    SubdivCrease().crease(b, {b.edge(0, 1)});
    const std::string given = snapshot(b);
    SubdivAppend append;
    const auto offsets = [&] {
        return std::vector{append.getFaceIdOffset(), append.getEdgeIdOffset(), append.getVertIdOffset()};
    };
    append.append(a, b);
    EXPECT_THAT(offsets(), ElementsAre(6, 24, 8));
    EXPECT_THAT(vertsAndFaces(a), ElementsAre(16, 11));
    EXPECT_EQ(a.vertex(8 + 3).point(), b.vertex(3).point());
    EXPECT_TRUE(isCreased(a.data().getEdge(24 + b.data().getId(b.edge(0, 1)))));

    // Appending a cage to itself does nothing and sets the offsets back to 0.
    append.append(a, a);
    EXPECT_THAT(offsets(), ElementsAre(0, 0, 0));
    EXPECT_FALSE(SubdivCopy().copy(a, a));
    // The first cage is the source, and copying adds to the target: 16 + 8 vertices and 11 + 6
    // faces.
    EXPECT_TRUE(SubdivCopy().copy(b, a));
    EXPECT_THAT(vertsAndFaces(a), ElementsAre(24, 17));
    EXPECT_EQ(snapshot(b), given);
    EXPECT_TRUE(isConsistent(a) && isConsistent(b));
}

// The right and left edges are images of each other, while the back edge crosses the mirror plane
// and is its own image. Creasing returns true only if some edge changes, so repeating it gives
// false.
TEST(Crease, ChangesOnlyWhatNeedsIt) {
    const TestCage cage;
    makeBox(cage, {}, {2, 2, 2}, 1, 1, 1, true, false, false);
    const auto right = edgeAt(cage, {1, 0, 1}), left = edgeAt(cage, {-1, 0, 1}), back = edgeAt(cage, {0, 1, 1});
    const auto flags = [&] { return std::vector{isCreased(right), isCreased(left), isCreased(back)}; };
    SubdivCrease crease;
    EXPECT_FALSE(crease.crease(cage, {back, {}}));
    EXPECT_TRUE(crease.crease(cage, {right}));
    EXPECT_FALSE(crease.crease(cage, {right}) || crease.uncrease(cage, {back}) || crease.crease(cage, {}));
    EXPECT_THAT(flags(), ElementsAre(true, true, false));
    // Back is not creased yet, so toggling the mixed pair creases both instead of flipping each.
    EXPECT_TRUE(crease.toggleCrease(cage, {right, back}) && crease.toggleCrease(cage, {}));
    EXPECT_THAT(flags(), ElementsAre(true, true, true));
    EXPECT_TRUE(crease.toggleCrease(cage, {back}) && crease.uncrease(cage, {left, back}));
    EXPECT_THAT(flags(), ElementsAre(false, false, false));
}

TEST(Transform, KeepsAMirroredCageOutwardIfAsked) {
    // Points are row vectors, with the translation in the last row: x becomes 3 - x, so vertex 7
    // goes from x = 1 to x = 2.
    const double mirror[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 0, 0, 1}};
    for (const bool fixWinding : {false, true}) {
        const TestCage cage(cube());
        SubdivTransform().transform(cage, mirror, fixWinding);
        // A mirror turns the faces inward, which makes the volume of the 2 x 2 x 2 cube negative
        // unless the winding is reversed.
        EXPECT_NEAR(volume(cage), fixWinding ? 8 : -8, 1e-9);
        EXPECT_EQ(cage.vertex(7).point(), skLinear::Point(2, 1, 1));
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(RefusedCommit, IsReportedAndPublishesNothing) {
    // The two faces share only vertex 4, a bow-tie, which is not manifold.
    const TestCage cage(Polygons{grid(2, 2).points, {{0, 1, 4, 3}, {4, 5, 8, 7}}});
    const TestCage other(cube());
    const std::string before = snapshot(cage);
    SubdivCompress compress;
    compress.setInput(cage);
    std::map<int, int> ids;
    EXPECT_FALSE(compress.compress(ids, ids, ids) || !ids.empty());
    SubdivSymmetry symmetry;
    EXPECT_FALSE(symmetry.symmetry(cage, cage.face(0), cage.face(1)) || symmetry.getReflectionIndex() != -1);
    EXPECT_FALSE(SubdivThicken().thicken(cage, 1, false));
    EXPECT_FALSE(SubdivFillHole().fillHole(cage, {cage.face(0).edge()}, 0));
    EXPECT_FALSE(SubdivCopy().copy(cage, other));
    SubdivAppend append;
    append.append(other, cage);
    // Append returns no verdict, so the offset shows the refusal: an accepted append would start
    // at face 6.
    EXPECT_EQ(append.getFaceIdOffset(), 0);
    EXPECT_THAT(vertsAndFaces(other), ElementsAre(8, 6));
    EXPECT_EQ(snapshot(cage), before);
}

}  // namespace
