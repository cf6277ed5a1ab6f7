/*
 * Fills cages from plain meshes and from packets of a cage's own mesh, then checks ids, holes,
 * creases and undo. A plain mesh is converted, whereas a cage mesh is taken over as it is with its
 * stored ids. Unusable input does not fail in the packet reset itself but shows when a commit is
 * opened on the cage.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivMoveCV.h>
#include <strata/TopoMeshPacket.h>

#include "KernelEdits.h"

namespace {

using namespace fixtures;
using namespace kernel;
using testing::ElementsAre;
namespace topo = skVom::subdivTopo;

// The copy shares nothing with the source, so whatever the packet does not carry is missing from
// it.
sk::Reference<topo::Mesh> throughAPacket(const topo::Mesh& mesh) {
    skGeom::PFWriteContext written;
    mesh.onWritePF(written);
    skGeom::PFReadContext packet(written.bytes());
    sk::Reference<topo::Mesh> copy = new topo::Mesh;
    EXPECT_TRUE(copy->onReadPF(packet));
    return copy;
}

TEST(CageFromMesh, KeepsTheOrderOfTheMesh) {
    const Polygons polygons = cube();
    const TestCage cage(polygons);
    // Faces, directed edges and vertices: the cube's 12 edges count twice.
    EXPECT_THAT(cage.counts(), ElementsAre(6, 24, 8));
    EXPECT_TRUE(isConsistent(cage));
    // Each face must start at the first corner of its polygon, so the order within a face is kept
    // as well.
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(cage.face(id).edge().vertex().point(), polygons.points[polygons.faces[id][0]]);
    for (skGeom::TopoMeshEdge edge : cage.mesh().edges()) {
        // Both directions of an edge must agree on which of them stands for it.
        EXPECT_EQ(skVom::getPreferredEdge(edge), skVom::getPreferredEdge(edge.twin()));
    }
}

TEST(CageFromMesh, WithoutFacesLeavesNoSurfaceUntilCleared) {
    const TestCage cage(cube());
    // The reset empties the cage and leaves it without a surface, so a commit throws until clear()
    // gives it an empty one to work on.
    EXPECT_FALSE(cage.alg().resetControlCageToMesh(topoMeshOf({}).get()));
    EXPECT_THAT(cage.counts(), ElementsAre(0, 0, 0));
    EXPECT_THROW(commitOn(cage), morphel::Outcome);
    cage.alg().clear();
    EXPECT_EQ(commitOn(cage)->finish().status, 0u);
}

TEST(CageFromPacket, KeepsIdsHolesAndCreases) {
    for (bool creased : {false, true}) {
        const TestCage original(grid(4, 4));
        // One face at a corner and one in the inside, which leaves gaps in the ids and a hole in
        // the surface.
        deleteFaces(*commitOn(original), {0, 10});
        if (creased) creaseEdge(*commitOn(original), original.data().getId(original.edge(6, 7)));

        const TestCage cage;
        const sk::Reference<topo::Mesh> mesh = throughAPacket(original.mesh());
        cage.alg().resetControlCageToControlCageMesh(mesh.get());
        // The cage holds this very mesh, not a copy.
        EXPECT_EQ(&cage.mesh(), mesh.get());
        EXPECT_EQ(snapshot(cage), snapshot(original));
        ASSERT_TRUE(isConsistent(cage));

        const auto state = cage.alg().createUndoState();
        skVek::SubdivMoveCV().moveCV(cage, {{cage.vertex(2), {2, 0, 1}}});
        skVek::SubdivControlCage::TopoChanges changes;
        ASSERT_TRUE(cage.alg().getChangesSince(*state, changes));
        // Vertex 2 is on the border row, where only faces 1 and 2 touch it. Nothing is reported as
        // added or removed.
        EXPECT_THAT(changes, testing::FieldsAre(ElementsAre(), ElementsAre(), ElementsAre(1, 2), ElementsAre()));
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(CageFromPacket, KeepsSlitsAndBowTiesAndTakesItsOwnMesh) {
    const TestCage slit(grid(3, 2));
    // The split gives both directions of the edge a border of their own, so each must now stand
    // for itself and is marked primary.
    slit.mesh().splitEdge(slit.edge(5, 6));
    for (int from : {5, 6}) topo::edgeRecord(slit.edge(from, 11 - from)).primary = true;
    Polygons bowTie = grid(2, 2);
    bowTie.faces = {bowTie.faces[0], bowTie.faces[3]};
    const TestCage pinched(bowTie);
    const TestCage empty;

    for (const TestCage* cage : {&slit, &pinched, &empty}) {
        const std::string before = snapshot(*cage);
        // The cage gets the mesh it already holds, which must survive being replaced by itself.
        cage->alg().resetControlCageToControlCageMesh(&cage->mesh());
        EXPECT_TRUE(isConsistent(*cage));
        const auto state = cage->alg().createUndoState();
        cage->alg().clear();
        // The undo state must bring back everything after clear(), even for shapes that allow no
        // ordinary commit.
        cage->alg().resetToState(*state);
        EXPECT_EQ(snapshot(*cage), before);
    }
}

TEST(CageFromPacket, RefusesBadIds) {
    const TestCage original(cube());
    for (int kind = 0; kind < 3; ++kind) {
        // A negative id, one that another element already has, and one far beyond the number of
        // elements.
        for (int id : {-1, 1, 2'000'000'000}) {
            const sk::Reference<topo::Mesh> mesh = throughAPacket(original.mesh());
            // Pointers to the id of the first vertex, edge and face, so that one assignment can
            // damage the chosen kind. For an edge the duplicate is the id of the next edge in its
            // face, which surely belongs to another edge.
            int* const ids[] = {&topo::vertexRecord(mesh->firstVertex()).id, &topo::edgeRecord(mesh->firstEdge()).id,
                                &topo::faceRecord(mesh->firstFace()).id};
            *ids[kind] = id == 1 && kind == 1 ? original.data().getId(mesh->firstEdge().next()) : id;
            const TestCage cage;
            cage.alg().resetControlCageToControlCageMesh(mesh.get());
            EXPECT_THROW(commitOn(cage), morphel::Outcome) << kind << ' ' << id;
        }
    }
}

}  // namespace
