/*
 * Edits and walks a sheet of four quadrilaterals held as half-edges, each belonging to one face
 * and starting at its vertex. Faces are connected only once meshTwin has paired the opposite
 * half-edges, so it runs after building and again after a loop is changed. The packet test writes
 * a mesh, reads it back and compares bytes, then tries every truncation and a change to every
 * byte.
 */
#include <strata/TopoMesh.h>
#include <strata/TopoMeshIterators.h>
#include <strata/TopoMeshPacket.h>

#include <gmock/gmock.h>

namespace {

using namespace skGeom;
using testing::ElementsAre;

/// Four quadrilaterals on vertices numbered row by row; 4 is the centre.
struct TopoMeshSheet : testing::Test {
    TopoMeshSheet() {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) v.push_back(mesh.allocVertex(skLinear::Point(column, row, 0)));
        }
        // Each quadrilateral is named by its lowest vertex and runs counterclockwise: 3 gives the
        // loop 3, 4, 7, 6.
        for (int low : {0, 1, 3, 4}) f.push_back(mesh.allocQuad(v[low], v[low + 1], v[low + 4], v[low + 3]));
        meshTwin(mesh);
    }

    static std::vector<TopoMeshFace> facesAround(TopoMeshVertex vertex) {
        std::vector<TopoMeshFace> faces;
        for (TopoMeshEdge edge : TopoMeshEdgeVertexIterator(vertex, true)) faces.push_back(edge.face());
        return faces;
    }

    static std::string packetOf(const TopoMesh& mesh) {
        PFWriteContext context;
        mesh.onWritePF(context);
        return context.bytes();
    }

    TopoMesh mesh;
    std::vector<TopoMeshVertex> v;
    std::vector<TopoMeshFace> f;
};

TEST_F(TopoMeshSheet, WalksFansAndBoundaries) {
    EXPECT_THAT((std::vector{v[0].valence(), v[1].valence(), v[4].valence()}), ElementsAre(1, 2, 4));
    EXPECT_TRUE(v[1].onBoundary());
    EXPECT_FALSE(v[4].onBoundary());
    EXPECT_THAT(facesAround(v[1]), ElementsAre(f[1], f[0]));
    // Faces come counterclockwise around the vertex, starting at the upper right here.
    EXPECT_THAT(facesAround(v[4]), ElementsAre(f[3], f[2], f[0], f[1]));
    EXPECT_EQ(mesh.findEdge(v[1], v[0]), f[0].edge());
    EXPECT_FALSE(mesh.findEdge(v[0], v[4]));

    TopoMeshBoundaryIterator boundary(f[0].edge());
    // Each call moves first and then returns the edge, so the walk begins at vertex 1 and after
    // eight steps is back on the starting edge.
    for (int vertex : {1, 2, 5, 8, 7, 6, 3, 0}) EXPECT_EQ(boundary.nextEdge().vertex(), v[vertex]);
    for (int vertex : {3, 6, 7}) EXPECT_EQ(boundary.prevEdge().vertex(), v[vertex]);
}

TEST_F(TopoMeshSheet, HoldsABowTieAndEditsItInPlace) {
    mesh.deleteFace(f[1]);
    // Face 2 goes with its corner, which leaves faces 0 and 3 touching at vertex 4 alone.
    mesh.deleteVertex(v[6]);
    EXPECT_THAT(facesAround(v[4]), testing::UnorderedElementsAre(f[0], f[3]));
    EXPECT_EQ(v[2].valence(), 0);

    const TopoMeshEdge kept = f[0].edge().next();
    // Face 0 becomes the triangle 1, 5, 4. The first side reuses an existing edge, so that handle
    // must stay valid; the empty ones ask for new edges.
    const TopoMesh::Side sides[] = {{v[1], kept}, {v[5], {}}, {v[4], {}}};
    mesh.setLoop(f[0], sides);
    meshTwin(mesh);
    EXPECT_EQ(f[0].edge(), kept);
    EXPECT_EQ(kept.next().twin(), f[3].edge());
    EXPECT_EQ(v[0].valence(), 0);
    // Half-edges are counted, 3 + 4 = 7. Vertices 0 and 2 remain without faces.
    EXPECT_THAT((std::vector{mesh.numVertices(), mesh.numEdges(), mesh.numFaces()}), ElementsAre(8, 7, 2));
}

TEST_F(TopoMeshSheet, PacketsKeepSlitsAndRefuseDamage) {
    // The slit separates two faces that still share both vertices, so pairing edges by their
    // vertices on reading would wrongly close it.
    mesh.splitEdge(f[0].edge().next());
    const std::string packet = packetOf(mesh);
    TopoMesh copy;
    PFReadContext whole(packet);
    ASSERT_TRUE(copy.onReadPF(whole));
    EXPECT_EQ(packetOf(copy), packet);
    EXPECT_TRUE(copy.firstEdge().next().onBoundary());

    for (std::size_t at = 0; at < packet.size(); ++at) {
        PFReadContext truncated(std::string_view(packet).substr(0, at));
        EXPECT_FALSE(copy.onReadPF(truncated)) << at;
        EXPECT_EQ(copy.numVertices(), 0);

        std::string damaged = packet;
        damaged[at] ^= 0x45;
        PFReadContext context(damaged);
        const bool accepted = copy.onReadPF(context);
        // A changed byte may still describe a valid mesh. It is then accepted, but must be written
        // back exactly as read.
        EXPECT_EQ(packetOf(copy) == damaged, accepted) << at;
    }
}

}  // namespace
