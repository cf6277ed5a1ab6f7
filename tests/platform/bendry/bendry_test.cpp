/*
 * Checks that warps chain in order, carrying points and their frames along, and that a lattice of
 * cells builds a closed hull facing outward.
 */
#include "WarpFixtures.h"

#include <nk/flatten.h>

#include <gtest/gtest.h>

namespace {

using namespace fixtures;
using namespace skLinear;

TEST(WarpSequence, ComposesPointsAndFramesInOrder) {
    skWarp::WarpSequence warp = warpOf([](const Point& p) { return Point(p[0], p[1], p[2] + p[0] * p[0]); });
    warp.append(new FunctionWarp([](const Point& p) { return Point(p[2], 2 * p[1], -p[0]); }));
    // The first warp lifts (3, 1, 0) to (3, 1, 9), and the second takes that to (9, 2, -3). The x
    // axis becomes (1, 0, 6), as the slope of x * x at 3 is 6, and then (6, 0, -1).
    Point point(3, 1, 0);
    AffineMatrix frame;
    warp.evaluate(point, frame, 0);
    EXPECT_EQ(point, Point(9, 2, -3));
    EXPECT_TRUE(equivalent(Vector::x * frame, Vector(6, 0, -1), 1e-9));
    EXPECT_TRUE(equivalent(Vector::y * frame, Vector(0, 2, 0), 1e-9));
}

TEST(Lattice, HasAClosedHullThatFacesOutwardWhateverTheHandedness) {
    for (const double mirror : {1.0, -1.0}) {
        const auto lattice = latticeOf(kLShape, AffineMatrix().scale(mirror, 1, 1));
        for (const auto edge : lattice->topoMesh().edges()) EXPECT_FALSE(edge.onBoundary());
        sk::vector<sk::Reference<skWarp::LatticeFace>> faces;
        ASSERT_TRUE(lattice->getLatticeFaces(faces));
        // Three cells have 18 sides, and each of the two contacts hides a pair: 18 - 4 = 14.
        EXPECT_EQ(faces.size(), 14u);
        double volume = 0;
        for (const auto& face : faces) {
            const nk::SurfacePoint middle = nk::flatten(face->surface).evaluate({0.5, 0.5}, 1);
            // By the divergence theorem the sum is the enclosed volume, positive only if the
            // normals point outward, also when mirrored.
            volume += dot(middle.point, cross(middle.du, middle.dv)) / 3;
        }
        EXPECT_NEAR(volume, 3, 1e-12);
    }
}

TEST(Lattice, RefusesFlatAndRepeatedCells) {
    EXPECT_EQ(latticeOf(kLShape, AffineMatrix().scale(1, 1, 0))->topoMesh().numFaces(), 0);
    // The repeated cell counts once, as a single box.
    EXPECT_EQ(latticeOf({{0, 0, 0}, {0, 0, 0}})->topoMesh().numFaces(), 6);
}

}  // namespace
