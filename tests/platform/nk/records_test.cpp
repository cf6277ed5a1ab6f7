/*
 * Checks who owns what among the records: which parts a copy shares or duplicates, what a deleted
 * face leaves to its neighbour, and what a shared handle gives away. twoFaces supplies a shell
 * whose faces share a surface and a model curve, and the copying and deleting tests take it apart.
 */
#include <nk/NKSharedHandle.h>
#include <nk/build_topology.h>
#include <nk/nk.h>
#include <nk/primitives.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

#include <algorithm>
#include <vector>

using namespace fixtures;
using namespace nk;

namespace {

/// Two faces on one surface, with one edge each: partners, of which the first owns the model curve.
Owned<nk_shell> twoFaces() {
    Owned<nk_shell> shell(nk_bld_sh(nullptr, nullptr, 0, 0, nullptr));
    nk_surface* surface = toRecord(plane());
    nk_tedge* edges[2];
    for (nk_tedge*& edge : edges) {
        edge = nk_bld_te(nullptr, nullptr, nullptr, nullptr, toCurve(line({}, {1, 0}, {0, 1}, 2)));
        nk_bld_face(nullptr, nullptr, shell.get(), surface, nk_bld_bnd(nullptr, nullptr, nullptr, NK_OUTER, edge));
    }
    // Only the first edge holds a curve. The second reaches it through its partner, so both links
    // are needed.
    edges[0]->curve = toCurve(line({}, {1, 0, 0}));
    edges[0]->partner = edges[1];
    edges[1]->partner = edges[0];
    return shell;
}

}  // namespace

TEST(Records, BuildersRefuseWhatDoesNotFit) {
    // The second list falls from 2 to 1, which knots may not do. A refusal is a null result, while
    // an accepted record must be valid as built, before its points are filled in.
    const double points[12] = {}, backwards[] = {0, 2, 1, 3};
    EXPECT_EQ(nk_bld_bs(3, nullptr, nullptr, 0, 3, -3, 0, 0), nullptr);
    EXPECT_EQ(nk_bld_bs(3, nullptr, nullptr, 0, NK_MAX_DEGREE + 1, 1, 0, 0), nullptr);
    EXPECT_EQ(nk_bs_data(3, 0, 1, 3, 0, 1, points, backwards), nullptr);
    EXPECT_EQ(nk_bld_srf(3, 0, 3, 3, 0, 1, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(isValid(Owned<nk_spline>(nk_bld_bs_kn(2, nullptr, nullptr, 0, 3, -2, 1, 0, 0)).get()));
    EXPECT_TRUE(isValid(Owned<nk_surface>(nk_bld_srf(3, 0, 3, 1, 4, 2, 0, 1, NK_PERIODIC, 0)).get()));
}

TEST(Records, AFaceBuiltWhereADeletedOneLayKeepsNoneOfItsName) {
    // A search that files things under a face must tell a new face from the one deleted before it at that address.
    std::vector<unsigned long long> serials;
    for (int i = 0; i < 3; ++i) {
        nk_face* face = nk_bld_face(nullptr, nullptr, nullptr, nullptr, nullptr);
        serials.push_back(face->serial);
        nk_db_face(&face);
    }
    const Owned<nk_shell> shell = twoFaces();
    const Owned<nk_face> copy(copyFaces(std::vector<nk_face*>{shell->first}, true));
    serials.push_back(copy->serial);
    // Once sorted, equal serials would be neighbours, and a nonzero first one means that none is
    // zero.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end());
    EXPECT_NE(serials.front(), 0u);
}

TEST(Records, CopiesAreDeepAndKnotsSeparateAndJoin) {
    auto original = record(torus(3, 1));
    separateKnots(*original, Direction::V);
    EXPECT_EQ(nk_mlt_kn_srf(original->first, 1), 1);
    // Taken while the knots are apart and checked after the original is gone, so neither joinKnots
    // nor the original's end may reach it.
    const Owned<nk_surface> copy(nk_copy(original.get()));
    joinKnots(*original, Direction::V);
    EXPECT_TRUE(isValid(original.get()));
    original.reset();
    EXPECT_TRUE(isValid(copy.get()));
    EXPECT_LT(deviation(torus(3, 1), flatten(copy.get())), 1e-14);
    EXPECT_TRUE(isNear(Vec3::load(nk_box(copy.get())->max), {4, 4, 1}, 1e-14));
}

TEST(Records, AShellCopiesAndMovesASharedSurfaceOnce) {
    // The shell copied here is a temporary that dies with this statement, so the copy has to stand
    // alone.
    const Owned<nk_shell> copy(nk_copy(twoFaces().get()));
    const nk_face *first = copy->first, *second = first->next;
    EXPECT_EQ(first->surface, second->surface);
    EXPECT_EQ(first->first->first->partner, second->first->first);
    const double up[] = {0, 0, 2};
    // Moved once for each face, the shared surface would end up at height 4 instead of 2.
    nk_translate(copy.get(), up);
    EXPECT_EQ(boxOf(copy.get()).max, (Vec3{1, 1, 2}));
    EXPECT_EQ(boxOf(second->first->first).max, (Vec3{1, 0, 2}));
}

TEST(Records, ABorrowedCurveSurvivesItsOwner) {
    const Owned<nk_shell> shell = twoFaces();
    nk_face* owner = shell->first;
    nk_face* borrower = owner->next;
    // Copied without its partner, the borrower needs a curve of its own.
    const Owned<nk_face> copy(nk_copy(borrower));
    // The borrower still uses this surface, so the owner lets go of it before it is deleted.
    owner->surface = nullptr;
    nk_delete(&owner);
    EXPECT_EQ(shell->first, borrower);
    EXPECT_EQ(nk_count(shell.get()), 1);
    for (const nk_face* face : {borrower, copy.get()}) {
        const nk_tedge* edge = face->first->first;
        EXPECT_TRUE(isValid(edge->curve));
        EXPECT_TRUE(edge->reversed);
        EXPECT_EQ(edge->partner, nullptr);
    }
}

TEST(Records, ReleasingAHandleEmptiesItsCopies) {
    skNK::NKSharedHandle<nk_spline> handle(toRecord(circle()));
    const skNK::NKSharedHandle<nk_ob> other = handle;
    EXPECT_TRUE(other.holder()->isSpline());
    // Both handles refer to one holder, so releasing through one empties the other and leaves
    // taken as the only owner.
    const Owned<nk_spline> taken(handle.release());
    EXPECT_FALSE(other);
    EXPECT_TRUE(isValid(taken.get()));
}
