/*
 * Checks undo states: which faces are reported as changed since a state, and whether going back
 * restores the mesh. The fixture takes a state of a ten by ten grid before each edit and records
 * the half-edge handles, so that later reports can be compared with both. A random test then edits
 * cages, saves a state with a snapshot after each step and jumps between them, expecting the mesh
 * object and the surviving handles to stay the same.
 */
#include <gmock/gmock.h>
#include <quillory/SubdivCompress.h>
#include <quillory/SubdivCrease.h>
#include <quillory/SubdivDelete.h>
#include <quillory/SubdivExtrudeFaces.h>
#include <quillory/SubdivMoveCV.h>

#include <random>

#include "KernelEdits.h"

namespace {

using namespace fixtures;
using namespace kernel;
using skGeom::TopoMeshEdge;
using testing::ElementsAre;
using testing::IsEmpty;
using Changes = skVek::SubdivControlCage::TopoChanges;

struct ChangeLists : testing::Test {
    /// Also checks that the edit kept the handle of every half-edge that it did not delete, and of its face and vertex.
    Changes changes() const {
        for (const auto& [id, edge, face, vertex] : handles) {
            if (!cage.data().getEdge(id)) continue;
            EXPECT_TRUE(cage.data().getEdge(id) == edge && edge.face() == face && edge.vertex() == vertex) << id;
        }
        EXPECT_TRUE(isConsistent(cage));
        Changes changes;
        EXPECT_TRUE(cage.alg().getChangesSince(*state, changes));
        return changes;
    }

    // Runs after the members below are set up, so the handles describe the mesh as it was when
    // `state` was taken.
    ChangeLists() {
        for (TopoMeshEdge edge : cage.mesh().edges())
            handles.push_back({cage.data().getId(edge), edge, edge.face(), edge.vertex()});
    }

    // The order matters: `state` is taken from `cage`, which must be built before it and outlive
    // it.
    const TestCage cage{grid(10, 10)};
    const std::unique_ptr<skVek::SubdivState> state = cage.alg().createUndoState();
    std::vector<std::tuple<int, TopoMeshEdge, skGeom::TopoMeshFace, skGeom::TopoMeshVertex>> handles;
};

TEST_F(ChangeLists, OfAMove) {
    // Rows hold 11 vertices, so vertex 60 is (5, 5) and the faces around it are 44, 45, 54 and 55.
    // The lists hold, in order, removed faces, faces with changed edges, faces that merely moved,
    // and added faces.
    skVek::SubdivMoveCV().moveCV(cage, {{cage.vertex(60), {5, 5, 1}}});
    EXPECT_THAT(changes(), testing::FieldsAre(IsEmpty(), IsEmpty(), ElementsAre(44, 45, 54, 55), IsEmpty()));
}

TEST_F(ChangeLists, OfACrease) {
    const TopoMeshEdge edge = cage.edge(60, 61);
    skVek::SubdivCrease().crease(cage, {edge});
    // The edge from (5, 5) to (6, 5) lies between face 45 below and face 55 above.
    EXPECT_THAT(changes(), testing::FieldsAre(IsEmpty(), ElementsAre(45, 55), IsEmpty(), IsEmpty()));
    EXPECT_TRUE(skVom::isCreased(edge) && skVom::isCreased(edge.twin()));
}

TEST_F(ChangeLists, OfADeletion) {
    skVek::subdivDelete(cage, {}, {}, cage.faces({55}));
    // The four neighbours count as changed because each now has an open side. No vertex goes,
    // since all corners of face 55 still belong to other faces, and the half-edges drop from 400
    // to 396.
    EXPECT_THAT(changes(), testing::FieldsAre(ElementsAre(55), ElementsAre(45, 54, 56, 65), IsEmpty(), IsEmpty()));
    EXPECT_THAT(cage.counts(), ElementsAre(99, 396, 121));
}

TEST_F(ChangeLists, OfAnExtrusion) {
    skVek::SubdivExtrudeFaces().extrude(cage, cage.faces({55}));
    Changes changes;
    ASSERT_TRUE(cage.alg().getChangesSince(*state, changes));
    // The extruded face keeps id 55 and is listed as changed; the four new side faces follow the
    // ids 0 to 99.
    EXPECT_THAT(changes, testing::FieldsAre(IsEmpty(), ElementsAre(45, 54, 55, 56, 65), IsEmpty(),
                                            ElementsAre(100, 101, 102, 103)));
    cage.alg().getChangesSinceCreation(changes);
    // The call adds to the lists it is given: the 4 faces from before are still there, next to all
    // 104 faces of the cage.
    EXPECT_EQ(changes.addedFaces.size(), 4u + 104u);
}

TEST_F(ChangeLists, DiscardAnOpenEdit) {
    auto manip = commitOn(cage);
    deleteFaces(*manip, {55});
    Changes changes;
    // Asking for changes while a transaction is open throws its edit away, so the later commit
    // finds nothing to do.
    EXPECT_TRUE(cage.alg().getChangesSince(*state, changes));
    manip.reset();
    EXPECT_THAT(changes.removedFaces, IsEmpty());
    EXPECT_EQ(cage.data().getNumFaces(), 100);
}

TEST(UndoState, OfAnotherOrADeletedContext) {
    auto other = std::make_unique<TestCage>(cube());
    const auto state = other->alg().createUndoState();
    const TestCage cage(grid(1, 1));
    Changes changes;
    EXPECT_FALSE(cage.alg().getChangesSince(*state, changes));
    // Changes cannot be told against a state of another cage, but its surface can still be taken
    // over.
    cage.alg().resetToState(*state);
    EXPECT_EQ(snapshot(cage), snapshot(*other));

    // With the cage of the state gone, resetting to it leaves the cleared cage empty.
    other.reset();
    cage.alg().clear();
    EXPECT_FALSE(cage.alg().getChangesSince(*state, changes));
    cage.alg().resetToState(*state);
    EXPECT_THAT(cage.counts(), ElementsAre(0, 0, 0));
}

void editAtRandom(const TestCage& cage, std::mt19937& random) {
    const std::vector<skGeom::TopoMeshFace> faces = cage.allFaces();
    // With no face to pick, a cleared cage is filled again so that later steps have something to
    // edit.
    if (faces.empty()) {
        cage.alg().resetControlCageToMesh(topoMeshOf(random() % 2 ? cube() : grid(4, 4)).get());
        return;
    }
    const skGeom::TopoMeshFace face = faces[random() % faces.size()];
    const TopoMeshEdge edge = random() % 2 ? face.edge() : face.edge().prev();
    // Of 31 equally likely values, 5 each go to moving, creasing, deleting a face and deleting an
    // edge, 7 to extruding, 3 to compressing and 1 to clearing.
    const unsigned choice = random() % 31;
    if (choice < 5) {
        skVek::SubdivMoveCV().moveCV(cage, {{edge.vertex(), skLinear::Point(random() % 99, 0.5, -1)}});
    } else if (choice < 10) {
        skVek::SubdivCrease().toggleCrease(cage, {edge});
    } else if (choice < 15) {
        skVek::subdivDelete(cage, {}, {}, {face});
    } else if (choice < 20) {
        skVek::subdivDelete(cage, {}, {edge}, {});
    } else if (choice < 27) {
        // Both picks may be the same face, so a duplicate in the list is tried too.
        skVek::SubdivExtrudeFaces().extrude(cage, {face, faces[random() % faces.size()]});
    } else if (choice < 30) {
        skVek::SubdivCompress compress;
        std::map<int, int> ids;
        compress.setInput(cage);
        // One map serves for all three results because nobody reads them.
        compress.compress(ids, ids, ids);
    } else {
        cage.alg().clear();
    }
}

TEST(UndoState, RestoresTheMeshFromAnyBranch) {
    for (unsigned seed = 0; seed < 10; ++seed) {
        // A fixed seed lets a failure be repeated from the seed and step in its trace.
        std::mt19937 random(seed);
        const TestCage cage;
        std::vector<std::pair<std::unique_ptr<skVek::SubdivState>, std::string>> history;
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
            editAtRandom(cage, random);
            ASSERT_TRUE(isConsistent(cage));
            history.emplace_back(cage.alg().createUndoState(), snapshot(cage));
            // About one step in four jumps to some earlier state. Nothing is removed from
            // `history`, so later edits branch off from there and later jumps cross between
            // branches.
            if (random() % 4 != 0) continue;

            // Taken before the reset: the same address afterwards shows that the mesh was changed
            // in place and not replaced.
            const skGeom::TopoMesh* mesh = &cage.mesh();
            const auto& [state, expected] = history[random() % history.size()];
            std::map<int, skGeom::TopoMeshVertex> held;
            for (skGeom::TopoMeshVertex vertex : mesh->vertices()) held[cage.data().getId(vertex)] = vertex;
            cage.alg().resetToState(*state);
            ASSERT_EQ(&cage.mesh(), mesh) << "fell back on a rebuild";
            // Vertices that the older state does not have are skipped; an id found before and
            // after must still have the same handle.
            for (const auto& [id, vertex] : held) ASSERT_TRUE(!cage.vertex(id) || cage.vertex(id) == vertex) << id;
            ASSERT_TRUE(isConsistent(cage));
            ASSERT_EQ(snapshot(cage), expected);
        }
    }
}

}  // namespace
