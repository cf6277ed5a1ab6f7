/*
 * Joins separate faces into shells and checks that the results close, stay valid and tessellate
 * without gaps. Faces collects the input; stitched() passes it through computeInitialShell, stitch
 * and divideShellByConnectivity, in that order, and validates the divided shells. expectSolid then
 * meshes a shell and measures it. Further tests grow a shell face by face and walk its boundaries
 * directly.
 */
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>
#include <nk/stitch.h>
#include <plinth/Progress.h>
#include <quillory/ShellBoundaries.h>
#include <quillory/StitchSurfaces.h>
#include <quillory/tessKelpie.h>

#include "FaceFixtures.h"
#include "MeshMeasures.h"
#include "meshes.h"

using namespace fixtures;
using nk::kPi;
using nk::Vec3;

namespace {

using Shells = std::vector<skNK::NKSharedHandle<nk_shell>>;

struct Faces : std::vector<skNK::NKSharedHandle<nk_face>> {
    // The face passes from its single owner to a shared handle, so copies of a Faces list refer to
    // the same faces.
    void add(nk::Owned<nk_face> face) { emplace_back(face.release()); }
    void add(const nk::Surface& surface) { add(wholeFace(surface)); }
    void addFlat(const Vec3& origin, const Vec3& u, const Vec3& v) {
        add(parallelogram(origin, origin + u, origin + v));
    }
};

constexpr Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Both the list and the stitcher are taken by value: computeInitialShell empties its list, and the
// caller's own list and prepared stitcher can be used again.
Shells stitched(Faces faces, double tolerance, skVek::StitchSurfaces stitcher = {}) {
    stitcher.computeInitialShell(faces);
    EXPECT_TRUE(faces.empty());
    stitcher.stitch(tolerance, nullptr);
    stitcher.divideShellByConnectivity();
    for (const auto& shell : stitcher.getDividedShells()) {
        EXPECT_TRUE(isValid(shell.get(), tolerance));
        EXPECT_TRUE(modelCurvesFit(shell->first, tolerance));
    }
    return stitcher.getDividedShells();
}

int boundariesOf(nk_shell* shell) {
    skVek::ShellBoundaries boundaries(shell);
    boundaries.compute();
    EXPECT_TRUE(boundaries.isManifold());
    return boundaries.getNumBoundaries();
}

// A closed shell has no boundary, and a mesh of the topology of a sphere has an Euler number of 2.
// The margin leaves room for flat triangles cutting across curved faces and for gaps the stitching
// bridged.
void expectSolid(nk_shell* shell, double volume, double margin, double tolerance = 1e-3) {
    EXPECT_EQ(boundariesOf(shell), 0);
    const auto mesh = skVek::tessKelpieForSTL(shell, tolerance, 0);
    EXPECT_TRUE(meshes::isWatertight(*mesh));
    EXPECT_EQ(meshes::eulerNumber(*mesh), 2);
    EXPECT_NEAR(meshes::volume(*mesh), volume, margin);
}

/// The unit cube, facing outwards, without its top.
Faces openBox() {
    Faces faces;
    // The order of the two sides sets the facing: y cross x is -z, so the bottom faces down, away
    // from the cube.
    faces.addFlat({}, kY, kX);
    faces.addFlat({}, kX, kZ);
    faces.addFlat({}, kZ, kY);
    faces.addFlat(kX, kY, kZ);
    faces.addFlat(kY, kZ, kX);
    return faces;
}

/// Both discs face upwards, and their rims start away from the cylinder's seam.
Faces can(double height = 2) {
    Faces faces;
    faces.add(cylinder(1, height));
    for (const double z : {0.0, height}) {
        // This is a square of side 4 centred on the axis, so a trimming circle of radius 0.25 in
        // its parameters has radius 1 in space. The sides are turned against x and y to move the
        // start of the rim.
        const nk::Surface lid = parallelogram({0.4, -2.8, z}, {2.8, 0.4, z}, {-2.8, -0.4, z});
        faces.add(trimmedFace(lid, {circleLoop({0.5, 0.5}, 0.25)}));
    }
    return faces;
}

TEST(Stitch, ClosesACanWhateverThePreparation) {
    for (const bool prepared : {false, true}) {
        skVek::StitchSurfaces stitcher;
        if (prepared) {
            stitcher.detachPeriodicSurfaces();
            stitcher.detachSingleCurveBoundaries();
        }
        const Shells shells = stitched(can(), 0.01, stitcher);
        ASSERT_EQ(shells.size(), 1u);
        // The can has three faces, and the preparation leads to a fourth. Either way the shell
        // must close with the same volume.
        EXPECT_EQ(nk_count(shells[0].get()), prepared ? 4 : 3);
        expectSolid(shells[0].get(), 2 * kPi, 0.02);

        Faces tube = can();
        // Only the cylinder remains, whose two open rims must count as two boundaries.
        tube.resize(1);
        EXPECT_EQ(boundariesOf(stitched(tube, 0.01, stitcher).at(0).get()), 2);
    }
}

TEST(Stitch, KeepsTheVolumeOfARodAtAToleranceChosenForItsLength) {
    expectSolid(stitched(can(100), 0.01).at(0).get(), 100 * kPi, 0.3 * kPi, 0.01);
}

TEST(Stitch, DividesAnEdgeThatRunsAlongBothSidesOfASeam) {
    Faces faces = can();
    faces.erase(faces.begin());
    // One closed curve runs round the whole parameter rectangle, so this single edge covers both
    // rims and passes the seam once in each direction.
    faces.add(trimmedFace(cylinder(1, 2), {{polyline({{0, 0}, {4, 0}, {4, 1}, {0, 1}, {0, 0}}, 2)}}));
    const auto mesh = skVek::tessKelpieForSTL(stitched(faces, 0.01).at(0).get(), 1e-3, 0);
    EXPECT_TRUE(meshes::isWatertight(*mesh));
}

TEST(Stitch, ClosesASlitWithinAFace) {
    Faces faces = openBox();
    faces.add(trimmedFace(parallelogram(kZ, kZ + kX, kZ + kY),
                          {polygonLoop({{0, 0}, {0.5, 0}, {0.6, 0.7}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}})}));
    expectSolid(stitched(faces, 1e-3).at(0).get(), 1, 1e-5);
}

TEST(Stitch, StaysWatertightAcrossASliverThatIsTurnedInsideOut) {
    const nk::Surface top = parallelogram(kZ, kZ + kX, kZ + kY);
    // The right curve bows to x = 0.4995 at its middle, left of the straight left curve. The
    // sliver between them therefore runs the wrong way round, and it is far thinner than the
    // tolerance of 0.01.
    const nk::Spline left = polyline({{0.5, 0}, {0.5, 1}}, 2), right = bezier({{0.5, 0}, {0.499, 0.5}, {0.5, 1}}, 2);
    Loop first = polygonLoop({{0.5, 0}, {0.5, 1}, {0, 1}, {0, 0}}),
         second = polygonLoop({{0.5, 1}, {0.5, 0}, {1, 0}, {1, 1}});
    // The second half must share the bowed curve with the sliver, in the opposite direction, so
    // its straight first edge is replaced.
    second.front() = nk::reversed(right);
    Faces faces = openBox();
    for (const Loop& loop : {first, Loop{nk::reversed(left), right}, second}) faces.add(trimmedFace(top, {loop}));
    const Shells shells = stitched(faces, 0.01);
    ASSERT_EQ(shells.size(), 1u);
    expectSolid(shells[0].get(), 1, 1e-5);
}

TEST(Stitch, DividesAtJunctionsTurnsFacesAndSeparatesShells) {
    Faces faces = openBox();
    faces.addFlat({5, 5, 5}, kX, kY);
    faces.addFlat(kZ, 0.5 * kX, kY);
    // The sides come in the order y, x, so this half of the top faces down and has to be turned.
    // Both halves also end in the middle of two box edges, which must be divided there.
    faces.addFlat(kZ + 0.5 * kX, kY, 0.5 * kX);
    const nk_face* first = faces.front().get();

    skVek::StitchSurfaces stitcher;
    skUtil::Progress progress;
    stitcher.computeInitialShell(faces);
    // A plain pointer is kept because the stitcher no longer holds the initial shell after the
    // division, although the first divided shell is that same record.
    const nk_shell* initial = stitcher.getInitialShell().get();
    stitcher.stitch(0.01, &progress);
    EXPECT_EQ(progress.get(), 1);
    EXPECT_EQ(stitcher.getAlg().getSetNum(5), 1);
    stitcher.divideShellByConnectivity();

    const Shells& shells = stitcher.getDividedShells();
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_FALSE(stitcher.getInitialShell());
    EXPECT_TRUE(shells[0].get() == initial && initial->first == first);
    EXPECT_TRUE(isValid(shells[0].get()));
    expectSolid(shells[0].get(), 1, 1e-5);
    EXPECT_EQ(boundariesOf(shells[1].get()), 1);
}

TEST(Stitch, BridgesGapsOnlyWithinTheTolerance) {
    // The two gaps lie just below and just above the tolerance of 0.01: the first must be bridged,
    // the second must leave box and lid as two shells.
    for (const double gap : {0.009, 0.011}) {
        Faces faces = openBox();
        faces.addFlat((1 + gap) * kZ, kX, kY);
        const Shells shells = stitched(faces, 0.01);
        ASSERT_EQ(shells.size(), gap < 0.01 ? 1u : 2u);
        if (gap < 0.01) expectSolid(shells[0].get(), 1, gap);
    }
}

TEST(Stitch, KeepsAFaceNarrowerThanTheTolerance) {
    // Once lifted, the strip is farther from its neighbours than they are from each other.
    for (const double lift : {0.0, 0.006}) {
        Faces faces = openBox();
        faces.addFlat(kZ, 0.5 * kX, kY);
        // The strip is 0.004 wide, so its neighbours lie within the tolerance of each other and
        // could be joined directly, leaving the strip out.
        faces.addFlat((1 + lift) * kZ + 0.5 * kX, 0.004 * kX, kY);
        faces.addFlat(kZ + 0.504 * kX, 0.496 * kX, kY);
        const Shells shells = stitched(faces, 0.01);
        ASSERT_EQ(shells.size(), 1u);
        expectSolid(shells[0].get(), 1, 1e-5 + lift);
    }
}

TEST(Stitch, FollowsARunOfEdgesShorterThanTheTolerance) {
    std::vector<nk::Vec2> corners{{1, 1}, {0, 1}};
    // The side along y = 0 consists of 250 edges of length 0.004. Both ends of such an edge lie
    // within the tolerance of 0.01, yet the run must follow the box's one long edge.
    for (int k = 0; k <= 250; ++k) corners.push_back({k / 250.0, 0});
    Faces faces = openBox();
    faces.add(trimmedFace(parallelogram(kZ, kZ + kX, kZ + kY), {polygonLoop(corners)}));
    expectSolid(stitched(faces, 0.01).at(0).get(), 1, 1e-5);
}

TEST(Stitch, StaysWatertightWhereAHoleCrossesItsFacesOutlineByAHair) {
    const nk::Surface top = parallelogram(kZ, kZ + kX, kZ + kY);
    for (const double overshoot : {0.0, 1e-9, 1e-6, 1e-4}) {
        // The circle's radius is 0.25, so it reaches x = 1 + overshoot: it touches the outline at
        // 0 and crosses it otherwise. A disc with the same circle fills the hole, which keeps the
        // total area at 6.
        const nk::Vec2 centre{0.75 + overshoot, 0.4};
        Faces faces = openBox();
        faces.add(trimmedFace(top, {polygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), circleLoop(centre, 0.25, true)}));
        faces.add(trimmedFace(top, {circleLoop(centre, 0.25)}));
        const auto mesh = skVek::tessKelpieForSTL(stitched(faces, 1e-3).at(0).get(), 1e-3, 0);
        EXPECT_TRUE(meshes::isWatertight(*mesh)) << overshoot;
        EXPECT_NEAR(meshes::area(*mesh), 6, 1e-4);
    }
}

TEST(Stitch, LeavesEdgesThatShareOnlyTheirEnds) {
    Faces faces;
    faces.addFlat({}, kX, kY);
    // The wavy edge shares both ends with the straight one and crosses it in the middle, but
    // strays from it by up to about 0.029. Comparing ends and midpoints would not tell the two
    // apart.
    faces.add(nk::extruded(bezier({{0, 0, 0}, {0.3, 0.1, 0}, {0.7, -0.1, 0}, {1, 0, 0}}), -kZ));
    EXPECT_EQ(stitched(faces, 0.01).size(), 2u);
}

TEST(Stitch, ClosesAShallowLensWhoseFacesCutTheSameCorners) {
    Faces faces;
    for (const double side : {1.0, -1.0}) {
        const nk::Spline profile = bezier({{-1, 0, -0.02 * side}, {0, 0, 0.06 * side}, {1, 0, -0.02 * side}});
        // The two parabolic sheets meet in the lines x = +-sqrt(1/2); upright walls close the ends.
        faces.add(nk::extruded(nk::restricted(profile, {0.5 - std::sqrt(0.125), 0.5 + std::sqrt(0.125)}), kY));
    }
    for (const double y : {0.0, 1.0}) {
        const double x = std::sqrt(0.5);
        const Loop lens{bezier({{-x, 0, 0}, {0, -0.04, 0}, {x, 0, 0}}, 2),
                        bezier({{x, 0, 0}, {0, 0.04, 0}, {-x, 0, 0}}, 2)};
        nk::Surface wall = parallelogram({-1, y, -1}, {1, y, -1}, {-1, y, 1});
        // With these domains the wall's parameters equal x and z in space, so the lens can be
        // drawn at its true size.
        wall.u.setDomain({-1, 1});
        wall.v.setDomain({-1, 1});
        faces.add(trimmedFace(wall, {lens}));
    }
    const Shells shells = stitched(faces, 1e-4);
    ASSERT_EQ(shells.size(), 1u);
    // A tolerance of 1 is far coarser than the lens, which is 0.04 high. Both sheets may then
    // shrink to flat pieces on the same four corners, and the mesh must still close.
    for (const double tolerance : {1.0, 1e-3})
        EXPECT_TRUE(meshes::isWatertight(*skVek::tessKelpieForSTL(shells[0].get(), tolerance, 0)));
}

TEST(Stitch, CollapsesANearPole) {
    for (const bool prepared : {false, true}) {
        Faces faces;
        // The cone ends in a rim of radius 0.0001 instead of a point. It must be closed as a pole,
        // with or without the explicit preparation, giving the volume pi * 3 / 3.
        faces.add(nk::revolved(nk::line({1, 0, 0}, {1e-4, 0, 3}), {}, kZ));
        faces.add(nk::revolved(nk::line({}, kX), {}, kZ));
        skVek::StitchSurfaces stitcher;
        if (prepared) {
            stitcher.collapseNearPoles(0.01);
            stitcher.cleanupTEdges(0.01);
        }
        expectSolid(stitched(faces, 0.01, stitcher).at(0).get(), kPi, 0.01);
    }
}

TEST(Stitch, DoesNothingWithoutFaces) {
    skVek::StitchSurfaces stitcher;
    Faces none;
    // An empty list creates no shell, and the two later steps must accept that.
    stitcher.computeInitialShell(none);
    stitcher.stitch(0.01, nullptr);
    stitcher.divideShellByConnectivity();
    EXPECT_FALSE(stitcher.getInitialShell());
    EXPECT_TRUE(stitcher.getDividedShells().empty());
}

TEST(JoinFace, GrowsAShellOneFaceAtATime) {
    Faces faces = openBox();
    // The top faces down into the box here, so joining it has to turn it.
    faces.addFlat(kZ, kY, kX);
    const nk::Owned<nk_shell> shell = shellOf(nk::Owned<nk_face>(faces[0].release()));
    // Releasing the handle hands the face over to the shell, and a join that succeeds returns 0.
    for (int face = 1; face < 6; ++face)
        EXPECT_EQ(nk_sh_join_face_e(shell.get(), faces[face].release(), 1e-3, 0, 1e-3, 0, 10, nullptr), 0);
    expectSolid(shell.get(), 1, 1e-5);
}

TEST(ShellBoundaries, WalksRoundStitchedFacesAndNoticesABrokenRing) {
    Faces faces;
    faces.addFlat({2, 0, 0}, kX, kY);
    faces.addFlat({3, 0, 0}, kX, kY);
    const auto shell = stitched(faces, 0.01).at(0);
    skVek::ShellBoundaries boundaries(shell.get());
    boundaries.compute();
    ASSERT_EQ(boundaries.getNumBoundaries(), 1);
    for (const nk_face* face : nk::ring(shell->first))
        for (nk_tedge* edge : edgesOf(face)) EXPECT_EQ(boundaries.getBoundary(edge), edge->partner ? -1 : 0);
    EXPECT_TRUE(isNear(nk::toVec(boundaries.getPointOnBoundary(0)), {2, 0, 0}, 1e-12));

    nk_tedge* last = shell->first->first->first->prev;
    // The ring of edges is cut for one computation only. It must be whole again before the shell
    // is freed, so the link is put back before the checks.
    nk_tedge* next = std::exchange(last->next, nullptr);
    skVek::ShellBoundaries broken(shell.get());
    broken.compute();
    last->next = next;
    EXPECT_FALSE(broken.isBoundaryManifold(0));
    EXPECT_FALSE(broken.isManifold());
}

}  // namespace
