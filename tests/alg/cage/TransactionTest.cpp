/*
 * Checks when an edit made through getTopoManip reaches the cage's mesh and when it is dropped.
 * Each transaction is opened with a rule for its end; kernel edits change the surface, and finish,
 * revert or the release of the last pointer settles the outcome. The results are read as face
 * counts, snapshots and isConsistent. Some tests end the data cage first and then look at the
 * surface that the algorithm side still holds.
 */
#include <gmock/gmock.h>

#include <functional>

#include "KernelEdits.h"

namespace {

using namespace fixtures;
using namespace kernel;
using skVek::SubdivTopoManip;
using testing::ElementsAre;

// A new cage has its algorithm side but no surface. Queries answer neutrally, while opening a
// transaction throws an Outcome.
TEST(Transaction, NeedsASurface) {
    const auto cage = skVek::createSubdivControlCage();
    const auto alg = cage->getAlg();
    EXPECT_FALSE(alg->hasSymmetry() || alg->hasValidSymmetry() || alg->getBoundingBox().valid());
    try {
        alg->getTopoManip(SubdivTopoManip::Finish);
        // Reached just when nothing was thrown, which has to fail the test.
        ADD_FAILURE();
    } catch (const morphel::Outcome& outcome) {
        EXPECT_EQ(outcome.code, 21);
    }
    // A second call keeps the algorithm side that is already there.
    skVek::createSubdivControlCageAlg(cage.get());
    EXPECT_EQ(cage->getAlg(), alg);
}

TEST(Transaction, FollowsItsDropRule) {
    enum Call { kNothing, kFinishThenRevert, kRevert };
    // The cube has 6 faces and the edit removes one, so 5 means committed and 6 dropped. A revert
    // after finish changes nothing any more, and a revert before the end cancels the Finish rule.
    const struct {
        SubdivTopoManip::OnDestroy rule;
        Call call;
        int faces;
    } cases[] = {{SubdivTopoManip::Finish, kNothing, 5},
                 {SubdivTopoManip::Revert, kNothing, 6},
                 {SubdivTopoManip::Abandon, kNothing, 6},
                 {SubdivTopoManip::Revert, kFinishThenRevert, 5},
                 {SubdivTopoManip::Finish, kRevert, 6}};
    for (const auto& [rule, call, faces] : cases) {
        const TestCage cage(cube());
        auto manip = cage.alg().getTopoManip(rule);
        deleteFaces(*manip, {kTop});
        // The mesh does not show the edit as long as the transaction is open.
        EXPECT_EQ(cage.data().getNumFaces(), 6);
        if (call == kFinishThenRevert) manip->finish();
        if (call != kNothing) manip->revert();
        // Releases the last pointer, which is where the rule takes effect.
        manip.reset();
        EXPECT_EQ(cage.data().getNumFaces(), faces) << rule << ' ' << call;
        EXPECT_TRUE(isConsistent(cage));
    }
}

TEST(Transaction, EndsAfterItsDataCage) {
    // The data cage goes first; the transaction applies its rule to the surface and leaves the gone mesh alone.
    const struct {
        SubdivTopoManip::OnDestroy rule;
        bool edit;
        bool keepAlg;
        int faces;
    } cases[] = {{SubdivTopoManip::Finish, false, false, 6},
                 {SubdivTopoManip::Finish, false, true, 6},
                 {SubdivTopoManip::Finish, true, true, 5},
                 {SubdivTopoManip::Revert, true, true, 6}};
    for (const auto& [rule, edit, keepAlg, faces] : cases) {
        TestCage cage(cube());
        std::shared_ptr<skVek::SubdivControlCage> alg = cage.data().getAlg();
        auto manip = alg->getTopoManip(rule);
        // Leaves the transaction to end without the caller's hold on the algorithm side. No
        // surface can be counted then, so this row checks that ending works at all.
        if (!keepAlg) alg.reset();
        if (edit) deleteFaces(*manip, {kTop});
        cage.endData();
        manip.reset();
        if (alg) {
            EXPECT_EQ(faceCount(alg->getConstSurface()), faces) << rule << ' ' << edit;
        }
    }
}

TEST(Transaction, KeepsTheAlgorithmSideOffTheGoneDataCage) {
    // Each call that would read or replace the data cage's mesh leaves it alone; the surfaces still answer.
    using Alg = skVek::SubdivControlCage;
    const struct {
        const char* name;
        std::function<void(Alg&)> call;
        int faces;
    } calls[] = {
        {"box", [](Alg& alg) { EXPECT_FALSE(alg.getBoundingBox().valid()); }, 6},
        {"since creation",
         [](Alg& alg) {
             Alg::TopoChanges changes;
             alg.getChangesSinceCreation(changes);
             EXPECT_TRUE(changes.addedFaces.empty());
         },
         6},
        {"to a mesh", [](Alg& alg) { EXPECT_FALSE(alg.resetControlCageToMesh(topoMeshOf(grid(2, 2)).get())); }, 6},
        {"reconstruct", [](Alg& alg) { alg.reconstructTopology(); }, 6},
        {"to a cage mesh", [](Alg& alg) { alg.resetControlCageToControlCageMesh(new skVom::subdivTopo::Mesh); }, 6},
        {"clear", [](Alg& alg) { alg.clear(); }, 0},
        {"undo", [](Alg& alg) { alg.resetToState(*alg.createUndoState()); }, 6},
        {"another edit", [](Alg& alg) { deleteFaces(*alg.getTopoManip(SubdivTopoManip::Finish), {kTop}); }, 5},
    };
    for (const auto& [name, call, faces] : calls) {
        TestCage cage(cube());
        const std::shared_ptr<Alg> alg = cage.data().getAlg();
        // Stays open during the call, so that the Revert at its end meets whatever the call did.
        auto manip = alg->getTopoManip(SubdivTopoManip::Revert);
        cage.endData();
        call(*alg);
        // What the call settled outlasts this Revert: clear leaves 0 faces, and the nested Finish
        // leaves 5.
        manip.reset();
        EXPECT_EQ(faceCount(alg->getConstSurface()), faces) << name;
    }
}

TEST(Transaction, SharesItsSurfaceWithOtherOpenOnes) {
    const TestCage cage(cube());
    const auto outer = cage.alg().getTopoManip(SubdivTopoManip::Revert);
    deleteFaces(*outer, {kTop});
    // The inner commit carries the outer edit with it, since both work on one surface: 6 - 2 = 4
    // faces, although the outer rule is Revert.
    deleteFaces(*commitOn(cage), {kBottom});
    EXPECT_EQ(cage.data().getNumFaces(), 4);
    EXPECT_TRUE(isConsistent(cage));
}

TEST(Transaction, RejectsANonManifoldResult) {
    const TestCage sheet(grid(2, 2));
    Polygons bowTie = grid(2, 2);
    // Faces 0 and 3 of the four touch in the middle vertex alone, which is the pinch that finish
    // rejects.
    bowTie.faces = {bowTie.faces[0], bowTie.faces[3]};
    const TestCage alreadyPinched(bowTie);

    for (const TestCage* cage : {&sheet, &alreadyPinched}) {
        const std::string before = snapshot(*cage);
        const auto manip = cage->alg().getTopoManip(SubdivTopoManip::Revert);
        // The sheet is pinched by this deletion. The other cage gets no edit and is rejected for
        // the state it already had.
        if (cage == &sheet) deleteFaces(*manip, {1, 2});
        const skOutcome outcome = manip->finish();
        EXPECT_EQ(outcome.status, 1u);
        EXPECT_EQ(outcome.message, "Non manifold topology rejected.");
        EXPECT_EQ(snapshot(*cage), before);
        EXPECT_TRUE(isConsistent(*cage));
    }

    // Without face 0 the pinch is gone, so the commit goes through and leaves one face, 4
    // half-edges and 4 vertices.
    deleteFaces(*commitOn(alreadyPinched), {0});
    EXPECT_THAT(alreadyPinched.counts(), ElementsAre(1, 4, 4));
    EXPECT_TRUE(isConsistent(alreadyPinched));
}

TEST(Transaction, UncreasesTheCornersOfSheets) {
    const TestCage cage(grid(2, 1));
    // Vertex 0 is a corner with one face, and the commit drops its crease. Vertex 1 lies between
    // two faces and keeps its crease until face 1 goes, which turns it into a corner too.
    creaseVertex(*commitOn(cage), 0);
    EXPECT_EQ(creasedVertexCount(cage), 0);
    creaseVertex(*commitOn(cage), 1);
    EXPECT_EQ(creasedVertexCount(cage), 1);
    deleteFaces(*commitOn(cage), {1});
    EXPECT_EQ(creasedVertexCount(cage), 0);
}

// Each way of changing the surface has to refresh the box: deleting the last of three unit squares
// moves its end from x = 3 to 2, undo moves it back, and clear leaves no valid box.
TEST(Transaction, RenewsTheBoundingBox) {
    const TestCage cage(grid(3, 1));
    const auto state = cage.alg().createUndoState();
    EXPECT_THAT(cage.alg().getBoundingBox().max, ElementsAre(3, 1, 0));
    deleteFaces(*commitOn(cage), {2});
    EXPECT_THAT(cage.alg().getBoundingBox().max, ElementsAre(2, 1, 0));
    cage.alg().resetToState(*state);
    EXPECT_THAT(cage.alg().getBoundingBox().max, ElementsAre(3, 1, 0));
    cage.alg().clear();
    EXPECT_FALSE(cage.alg().getBoundingBox().valid());
}

}  // namespace
