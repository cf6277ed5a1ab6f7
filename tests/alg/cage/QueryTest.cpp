/*
 * Checks the read-only questions about a cage: connected groups, perimeters, steps in a screen
 * direction, and the frames of faces, edges and vertices. Handles and ids from the test cage go
 * into SubdivTopology or SubdivVertexInfo, and the answers are compared with values worked out on
 * small cubes and grids. Several tests keep the query object across an edit or give it ids that do
 * not exist, to fix what comes back then.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivMoveCV.h>
#include <quillory/SubdivTopology.h>
#include <quillory/SubdivVertexInfo.h>

#include "KernelEdits.h"

namespace {

using namespace fixtures;
using skLinear::Normal;
using skVek::SubdivTopology;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

TEST(CageTopology, GroupsAndPerimetersOnACube) {
    const TestCage cage(cube());
    const SubdivTopology topology(cage);
    // The perimeter counts four edges a face, less two for each edge that two chosen faces share.
    // Top and left give 8 - 2 = 6, top, bottom and left 12 - 4 = 8, and the whole cube 24 - 24 =
    // 0. Top and bottom touch nowhere and so form two groups.
    const struct {
        std::vector<skGeom::TopoMeshFace> faces;
        std::size_t groups, perimeter, vertices;
    } cases[] = {{{}, 0, 0, 0},
                 {cage.faces({kTop}), 1, 4, 4},
                 {cage.faces({kTop, kLeft}), 1, 6, 6},
                 {cage.faces({kTop, kBottom}), 2, 8, 8},
                 {cage.faces({kTop, kBottom, kLeft}), 1, 8, 8},
                 {cage.allFaces(), 1, 0, 8}};
    for (const auto& [faces, groups, perimeter, vertices] : cases) {
        EXPECT_THAT(topology.getGroups(faces), SizeIs(groups));
        EXPECT_THAT(topology.getPerimetrEdges(faces), SizeIs(perimeter));
        EXPECT_THAT(topology.getVertices(faces), SizeIs(vertices));
    }

    // `edges[0]` and `edges[3]` name the edge between vertices 0 and 1 from either end; the group
    // lists it once.
    const std::vector edges{cage.edge(1, 0), cage.edge(6, 7), cage.edge(0, 2), cage.edge(0, 1)};
    EXPECT_THAT(topology.getGroups(edges), ElementsAre(ElementsAre(edges[3], edges[2]), ElementsAre(edges[1])));
    // Vertex 0 belongs to both edges but comes out once, and the result does not follow the order
    // of the input.
    EXPECT_THAT(topology.getVertices(std::vector{edges[2], edges[0]}),
                ElementsAre(cage.vertex(0), cage.vertex(1), cage.vertex(2)));
    EXPECT_EQ(topology.getSharedEdge(1, 0), skVom::getPreferredEdge(edges[0]));
    // Vertices 0 and 3 are opposite corners of the bottom face, and vertex 99 does not exist.
    EXPECT_FALSE(topology.getSharedEdge(0, 3));
    EXPECT_FALSE(topology.getSharedEdge(0, 99));
    EXPECT_EQ(topology.getHalfEdgeIdFromMorphelEdgeId(99), -1);

    // The handles are taken while the top still exists. One deleted face among them empties the
    // whole answer, although the left face lives on.
    const auto withADeletedFace = cage.faces({kLeft, kTop});
    kernel::deleteFaces(*kernel::commitOn(cage), {kTop});
    EXPECT_THAT(topology.getGroups(withADeletedFace), IsEmpty());
    EXPECT_THAT(topology.getPerimetrEdges(withADeletedFace), IsEmpty());
}

TEST(CageTopology, StepsAcrossTheScreen) {
    const TestCage cage(grid(4, 4));
    const SubdivTopology topology(cage);
    const skLinear::ProjMatrix fromAbove;
    // A step returns the id of the preferred half-edge, so both the input and the expected id are
    // looked up through it.
    const auto edgeId = [&](int from) { return cage.data().getId(skVom::getPreferredEdge(cage.edge(from, from + 1))); };
    // Rows hold five vertices and four faces. Up therefore adds 5 to vertex 12 and 4 to face 5,
    // and moves the edge 11-12 to 16-17.
    const struct {
        SubdivTopology::Direction direction;
        int vertex, face, edgeStart;
    } cases[] = {{SubdivTopology::kUp, 17, 9, 16},
                 {SubdivTopology::kLeft, 11, 4, 10},
                 {SubdivTopology::kDown, 7, 1, 6},
                 {SubdivTopology::kRight, 13, 6, 12}};
    for (const auto& [direction, vertex, face, edgeStart] : cases) {
        EXPECT_THAT(topology.nextVertsByDir({12}, direction, fromAbove), ElementsAre(vertex));
        EXPECT_THAT(topology.nextFacesByDir({5}, direction, fromAbove), ElementsAre(face));
        EXPECT_THAT(topology.nextEdgesByDir({edgeId(11)}, direction, fromAbove), ElementsAre(edgeId(edgeStart)));
    }

    // Vertex 4 ends its row, so 3 and 4 together give a single 4.
    EXPECT_THAT(topology.nextVertsByDir({3, 4}, SubdivTopology::kRight, fromAbove), ElementsAre(4));
    EXPECT_THAT(topology.nextFacesByDir({5}, SubdivTopology::Direction(7), fromAbove), IsEmpty());
    // Neither id exists: the answer starts with -1 and still carries 999.
    EXPECT_THAT(topology.nextEdgesByDir({998, 999}, SubdivTopology::kUp, fromAbove), ElementsAre(-1, 999));
    EXPECT_THAT(topology.nextFacesByDir({999}, SubdivTopology::kUp, fromAbove), ElementsAre(-1));
}

// Without the algorithm side there is no topology to read: lists come back empty, a step gives -1
// and frame vectors are invalid.
TEST(CageQueries, OfADataCageWithoutItsAlgorithmSideAreNeutral) {
    skVom::SubdivControlCage bare;
    const SubdivTopology topology(bare);
    EXPECT_THAT(topology.getGroups(std::vector{skGeom::TopoMeshFace()}), IsEmpty());
    EXPECT_FALSE(topology.getSharedEdge(0, 1));
    EXPECT_THAT(topology.nextVertsByDir({0}, SubdivTopology::kUp, skLinear::ProjMatrix()), ElementsAre(-1));
    skVek::SubdivVertexInfo info(bare);
    EXPECT_FALSE(info.getNormal(skGeom::TopoMeshFace()).isValid());
    EXPECT_FALSE(info.getV(skGeom::TopoMeshVertex()).isValid());
}

TEST(CageFrames, OfACubeBeforeAndAfterAnEdit) {
    const TestCage cage(cube());
    skVek::SubdivVertexInfo info(cage);
    // U cross V gives the normal for faces and vertices, but its opposite for edges, hence the
    // sign.
    const auto expectFrame = [&](auto element, const Normal& normal, double handedness) {
        EXPECT_TRUE(equivalent(info.getNormal(element), normal, 1e-12));
        EXPECT_TRUE(equivalent(cross(info.getU(element), info.getV(element)), handedness * normal, 1e-12));
    };
    expectFrame(cage.face(kTop), {0, 0, 1}, 1);
    expectFrame(cage.vertex(7), {1, 1, 1}, 1);
    expectFrame(cage.edge(3, 7), {1, 1, 0}, -1);

    // The same `info` is asked again after the move. The edge's frame is expected unchanged, while
    // the moved vertex has no valid normal but still a valid V, and the top face has no valid V.
    skVek::SubdivMoveCV().moveCV(cage, {{cage.vertex(7), {3, 1, 2}}});
    expectFrame(cage.edge(3, 7), {1, 1, 0}, -1);
    EXPECT_FALSE(info.getNormal(cage.vertex(7)).isValid());
    EXPECT_FALSE(info.getV(cage.face(kTop)).isValid());
    EXPECT_TRUE(info.getV(cage.vertex(7)).isValid());
}

TEST(CageFrames, AlignToTheFirstSelectedVertex) {
    const TestCage cage(polygon(5));
    skVek::SubdivVertexInfo info(cage);
    const Normal first = info.getU(cage.vertex(0));
    // Makes sure that the two vertices differ beforehand; otherwise the last check would prove
    // nothing.
    ASSERT_FALSE(equivalent(info.getU(cage.vertex(2)), first));
    // An empty selection has to be accepted as well.
    info.setAligment({});
    info.setAligment({cage.vertex(0), cage.vertex(2)});
    EXPECT_TRUE(equivalent(info.getU(cage.vertex(2)), first));
}

}  // namespace
