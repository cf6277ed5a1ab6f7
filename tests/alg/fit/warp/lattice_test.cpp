#include "NurbsFixtures.h"
#include "WarpFixtures.h"
#include "meshes.h"

#include <nk/primitives.h>
#include <quillory/LatticeFaceIntersect.h>
#include <quillory/LatticeOracle.h>
#include <strata/Octree.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <thread>

namespace {

using namespace fixtures;
using namespace skLinear;
using namespace skVek;

TEST(LatticeOracle, ClassifiesPointsAndIgnoresUnknownThreads) {
    testing::internal::CaptureStdout();
    const LatticeOracle oracle(latticeOf(kLShape));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::ContainsRegex("^mesh has .+ triangles\\.\n$"));
    EXPECT_TRUE(oracle.isOutside({1.4, 1.6, 0.5}, 0));
    EXPECT_FALSE(oracle.isOutside({0.5, 0.5, 0.5}, 0));
    EXPECT_FALSE(oracle.isOutside({1, 1.6, 0.5}, 0));
    EXPECT_FALSE(oracle.isOutside({1.4, 1.6, 0.5}, 1));
    EXPECT_TRUE(oracle.isOutside({3, 0, 0}, 1));
    EXPECT_FALSE(LatticeOracle().isOutside({3, 0, 0}, 0));
    EXPECT_FALSE(LatticeOracle(latticeOf({})).isValid());
}

TEST(LatticeOracle, IsRightAtSharpCreasesFromEightThreads) {
    const std::vector<GridIndex> touchingOnEdges{{0, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    const AffineMatrix sheared = AffineMatrix().setFrame({100, 0, 0}, {1, 0.1, 0}, {2, 1, 0.3}, {-1.5, 0.4, -0.7});
    for (const auto& cells : {kLShape, touchingOnEdges}) {
        LatticeOracle oracle(latticeOf(cells, sheared));
        oracle.setNumThreads(8);
        oracle.setNumThreads(2);
        std::vector<int> wrong(8);
        std::vector<std::thread> threads;
        for (int thread = 0; thread < 8; ++thread)
            threads.emplace_back([&, thread] {
                for (int k = thread + 1; k < 4000; k += 8) {
                    const auto spread = [&](double step) { return 3 * std::fmod(k * step, 1.0) - 0.5; };
                    const Point p(spread(0.8191725134), spread(0.6710436067), spread(0.5497004779));
                    const GridIndex cell{int(std::floor(p[0])), int(std::floor(p[1])), int(std::floor(p[2]))};
                    const bool outside = std::count(cells.begin(), cells.end(), cell) == 0;
                    wrong[thread] += oracle.isOutside(p * sheared, thread) != outside;
                }
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_THAT(wrong, testing::Each(0));
    }
}

TEST(LatticeOracle, JudgesPointsOnAndNearTheFacesOfATurnedOrFarCell) {
    const AffineMatrix placements[] = {
        AffineMatrix().rotateZ(0.5),
        AffineMatrix().translate({1e4, 0, 0}).scale(0.1, 0.1, 0.1),
        AffineMatrix().translate({-7e3, 4e3, 1e4}).rotate(Normal(1, 2, 3), 0.7).scale(0.1, 0.1, 0.1),
    };
    for (const AffineMatrix& placement : placements) {
        const LatticeOracle oracle(latticeOf({{0, 0, 0}}, placement));
        // On each side of the cell, 81 points, and the same points a twentieth of the cell within and beyond it.
        int wrong[3] = {};
        for (int axis = 0; axis < 3; ++axis)
            for (const int side : {0, 1})
                for (int k = 0; k < 81; ++k) {
                    Point local;
                    local[axis] = side;
                    local[(axis + 1) % 3] = k % 9 / 8.0;
                    local[(axis + 2) % 3] = k / 9 / 8.0;
                    Vector outward;
                    outward[axis] = side ? 1 : -1;
                    for (const int offset : {-1, 0, 1})
                        wrong[offset + 1] +=
                            oracle.isOutside((local + outward * (0.05 * offset)) * placement, 0) != (offset > 0);
                }
        EXPECT_THAT(wrong, testing::Each(0)) << "within, on and beyond, for the cell at " << placement[3][0];
    }
}

TEST(LatticeOracle, CallsPointsPlacedOnTheFacesOfAFarCellFromItsCornersInside) {
    const AffineMatrix placements[] = {
        AffineMatrix().translate({1e6, 0, 0}).scale(0.1, 0.1, 0.1),
        AffineMatrix().translate({2e3, -3e7, 5e6}),
    };
    for (const AffineMatrix& placement : placements) {
        const LatticeOracle oracle(latticeOf({{0, 0, 0}}, placement));
        // On each side, points blended from its four corners as a caller would, and the same points a twentieth of the
        // cell beyond it.
        int wrong[2] = {};
        for (int axis = 0; axis < 3; ++axis)
            for (const int side : {0, 1}) {
                Point corners[4];
                for (int k = 0; k < 4; ++k) {
                    Point local;
                    local[axis] = side;
                    local[(axis + 1) % 3] = k % 2;
                    local[(axis + 2) % 3] = k / 2;
                    corners[k] = local * placement;
                }
                Vector outward;
                outward[axis] = side ? 0.05 : -0.05;
                outward = outward * placement;
                for (int k = 0; k < 289; ++k) {
                    const double s = k % 17 * 0.0617;
                    const double t = k / 17 * 0.0593;
                    Point onSide;
                    for (int i = 0; i < 3; ++i)
                        onSide[i] = (1 - s) * (1 - t) * corners[0][i] + s * (1 - t) * corners[1][i] +
                                    (1 - s) * t * corners[2][i] + s * t * corners[3][i];
                    wrong[0] += oracle.isOutside(onSide, 0);
                    wrong[1] += !oracle.isOutside(onSide + outward, 0);
                }
            }
        EXPECT_THAT(wrong, testing::Each(0))
            << "on and beyond, for the cell at " << placement[3][0] << ", " << placement[3][1];
    }
}

TEST(LatticeOracle, OutlivesAMovedVertexButNotANewCell) {
    // Only the copy of an oracle holds the lattice, which therefore goes while it sends its signal.
    auto held = latticeOf(kLShape);
    skWarp::Lattice* lattice = held.get();
    { const LatticeOracle gone(held); }
    const LatticeOracle oracle = *std::make_unique<LatticeOracle>(std::move(held));
    lattice->moveVertex(lattice->topoMesh().firstVertex(), {-0.1, 0, 0});
    EXPECT_TRUE(oracle.isOutside({1.4, 1.6, 0.5}, 0));
    skWarp::Lattice::Cell cell;
    for (int k = 0; k < 8; ++k) cell[k] = lattice->addVertex(Point(5 + k % 2, k / 2 % 2, k / 4));
    EXPECT_TRUE(lattice->addCell(cell));
    EXPECT_FALSE(oracle.isValid());
}

/// The side z = 1 of the unit cell, on which (u, v) is (x, y).
class TopFace : public testing::Test {
protected:
    static sk::Reference<skWarp::LatticeFace> top() {
        sk::vector<sk::Reference<skWarp::LatticeFace>> faces;
        latticeOf({{0, 0, 0}})->getLatticeFaces(faces);
        return faces.back();
    }

    static bool cutWithMesh(LatticeFaceIntersect& locks, const AffineMatrix& placement) {
        const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
        const skGeom::Octree octree(square);
        return locks.intersect(square, placement.rows, octree, skGeom::OctreeTris(square, octree));
    }

    void expectLockedSideAtXZero() const {
        ASSERT_EQ(locks.lockedVertices().size(), 2u);
        for (const auto vertex : locks.lockedVertices()) EXPECT_EQ(vertex.point()[0], 0);
        sk::set<skGeom::TopoMeshEdge> edges{{}};
        locks.lockedEdges(edges);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_EQ(edges.begin()->midpoint(), Point(0, 0.5, 1));
    }

    const AffineMatrix wall = AffineMatrix().setFrame({0.25, -1, 0}, {0, 3, 0}, {0, 0, 2}, Vector::x);
    skUtil::Progress progress;
    LatticeFaceIntersect locks{top(), progress};
};

TEST_F(TopFace, IsLockedByASurface) {
    const auto surface = record(nk::extruded(nk::line({0.25, -1, 0}, {0.25, 2, 0}), {0, 0, 2}));
    EXPECT_TRUE(locks.intersect(surface.get()));
    expectLockedSideAtXZero();
}

TEST_F(TopFace, IsLockedByAMeshAndACopyGoesOnByItself) {
    EXPECT_FALSE(cutWithMesh(locks, AffineMatrix()));
    EXPECT_TRUE(cutWithMesh(locks, wall));
    {
        LatticeFaceIntersect copy(locks);
        const AffineMatrix lyingOnTheFace = AffineMatrix().translate({0.81, 0.83, 1}).scale(0.01, 0.01, 1);
        EXPECT_TRUE(cutWithMesh(copy, lyingOnTheFace));
        EXPECT_EQ(copy.lockedVertices().size(), 3u);
    }
    EXPECT_TRUE(cutWithMesh(locks, AffineMatrix()));
    expectLockedSideAtXZero();
}

TEST_F(TopFace, IsLockedByEachCrossingOfACurve) {
    const auto arch = curveRecord(polyline({{0.25, 0.25, 0}, {0.25, 0.25, 2}, {0.25, 0.75, 2}, {0.25, 0.75, 0}}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(locks.intersect(arch.get()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "intersected -- uv = 0.25, 0.25\nintersected -- uv = 0.25, 0.75\n");
    expectLockedSideAtXZero();
    EXPECT_FALSE(locks.intersect(static_cast<nk_surface*>(nullptr)));

    LatticeFaceIntersect invalid({}, progress);
    EXPECT_FALSE(invalid.intersect(arch.get()) || invalid.intersect(record(plane()).get()) ||
                 cutWithMesh(invalid, wall));
}

/// A flat side of a cell: its corner at parameters (0, 0), its edges along u and v, and a unit outward normal. Its
/// corners at the lowest corners of their ranges, stretched twice, give its points.
struct Side {
    Point corner;
    std::array<Vector, 2> across;
    Vector outward;
};

Side sideOf(const skWarp::LatticeFace& face) {
    Point corners[2][2];
    for (const auto& [vertex, range] : face.vertexRanges)
        corners[int(2 * range.min[0])][int(2 * range.min[1])] = vertex.point();
    const std::array<Vector, 2> across{corners[1][0] - corners[0][0], corners[0][1] - corners[0][0]};
    return {corners[0][0], across, cross(across[0], across[1]) / across[0].length()};
}

TEST(LatticeFaceIntersect, MeshLocksWhatASurfaceLocksAtTheBordersOfRanges) {
    const AffineMatrix placements[] = {
        AffineMatrix(),
        AffineMatrix().scale(0.1, 0.1, 0.1),
        AffineMatrix().rotateZ(0.5),
        AffineMatrix().translate({-3, 2, 5}).rotate(Normal(1, 2, 3), 0.7),
        AffineMatrix().translate({1e4, 0, 0}).scale(0.1, 0.1, 0.1),
        AffineMatrix().translate({1e4, -3e3, 2e3}).rotate(Normal(1, 2, 3), 0.7),
    };
    const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
    const skGeom::Octree octree(square);
    const skGeom::OctreeTris triangles(square, octree);
    skUtil::Progress progress;
    for (const AffineMatrix& placement : placements) {
        sk::vector<sk::Reference<skWarp::LatticeFace>> faces;
        latticeOf({{0, 0, 0}}, placement)->getLatticeFaces(faces);
        for (const auto& face : faces) {
            const auto [corner, across, outward] = sideOf(*face);
            // Walls through the side where ranges meet, at u or v = 0.5, a twentieth of the side within one, and on the
            // side's edges, where the wall meets the side's mesh only along its border.
            for (const int axis : {0, 1})
                for (const double at : {0.0, 0.5, 0.55, 1.0}) {
                    const Point origin = corner + across[axis] * at - across[1 - axis] - outward;
                    const Vector along = across[1 - axis] * 3;
                    const Vector up = outward * 2;
                    const AffineMatrix wall = AffineMatrix().setFrame(origin, along, up, cross(along, up));

                    LatticeFaceIntersect byMesh(face, progress);
                    EXPECT_TRUE(byMesh.intersect(square, wall.rows, octree, triangles));
                    LatticeFaceIntersect bySurface(face, progress);
                    const auto surface = record(
                        nk::extruded(nk::line(nk::Vec3::load(origin.data()), nk::Vec3::load((origin + along).data())),
                                     nk::Vec3::load(up.data())));
                    EXPECT_TRUE(bySurface.intersect(surface.get()));

                    EXPECT_EQ(bySurface.lockedVertices().size(), at == 0.5 ? 4u : 2u);
                    EXPECT_EQ(byMesh.lockedVertices(), bySurface.lockedVertices())
                        << "at " << at << " along " << axis << " on a side of the cell at " << placement[3][0];
                }
        }
    }
}

/// A cell placed by `placement` and a wall leaning `degrees` over its sides, crossing them where u or v is `at`.
struct SlantedWalls {
    AffineMatrix placement;
    double degrees;
};

/// A wall across one side: it starts a side's width before it, runs three widths along it and two up through it.
struct Wall {
    Point origin;
    Vector along, up;
};

/// Calls `meet(face, wall, axis, at, case)` for each side of each cell and each crossing, along u and along v.
template <class Meet>
void forEachSlantedWall(std::span<const SlantedWalls> cases, std::initializer_list<double> places, const Meet& meet) {
    for (const auto& [placement, degrees] : cases) {
        sk::vector<sk::Reference<skWarp::LatticeFace>> faces;
        latticeOf({{0, 0, 0}}, placement)->getLatticeFaces(faces);
        for (const auto& face : faces) {
            const auto [corner, across, outward] = sideOf(*face);
            for (const int axis : {0, 1})
                for (const double at : places) {
                    const double slant = degrees * std::numbers::pi / 180;
                    const Vector up = (outward * std::sin(slant) + across[axis] * std::cos(slant)) * 2;
                    meet(face, Wall{corner + across[axis] * at - across[1 - axis] - up / 2, across[1 - axis] * 3, up},
                         axis, at, SlantedWalls{placement, degrees});
                }
        }
    }
}

TEST(LatticeFaceIntersect, MeshLocksBothSidesOfASlantedWallOnTheBorderOfRanges) {
    const SlantedWalls cases[] = {
        {AffineMatrix().translate({-3, 2, 5}).rotate(Normal(1, 2, 3), 0.7), 0.5},
        {AffineMatrix().translate({1e4, -3e3, 2e3}).rotate(Normal(1, 2, 3), 0.7), 2},
        {AffineMatrix().translate({1e4, 0, 0}).scale(0.1, 0.1, 0.1), 10},
    };
    const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
    const skGeom::Octree octree(square);
    const skGeom::OctreeTris triangles(square, octree);
    skUtil::Progress progress;
    // Through the side where ranges meet, and a fifth of the side within one.
    forEachSlantedWall(
        cases, {0.5, 0.7}, [&](const auto& face, const Wall& wall, int axis, double at, const SlantedWalls& walls) {
            LatticeFaceIntersect locks(face, progress);
            locks.intersect(square,
                            AffineMatrix().setFrame(wall.origin, wall.along, wall.up, cross(wall.along, wall.up)).rows,
                            octree, triangles);
            EXPECT_EQ(locks.lockedVertices().size(), at == 0.5 ? 4u : 2u)
                << "at " << at << " along " << axis << " by a wall at " << walls.degrees << " degrees";
        });
}

TEST(LatticeFaceIntersect, MeshLocksOneSideOfAWallAFewRoundingsOffTheBorderOfRanges) {
    // The side's floats hold it to about 1.2e-7 of its distance from the origin, and the wall's floats hold it to
    // 1.2e-7 of its own coordinates as its frame stretches them; a hit is as sure as that over the sine of the slant.
    // The wall's mesh is flat, so however its frame scales the third axis, the answer is the same.
    const SlantedWalls cases[] = {
        {AffineMatrix().scale(1000, 1000, 1000), 90},
        {AffineMatrix().scale(1000, 1000, 1000), 10},
        {AffineMatrix().translate({1e4, -3e3, 2e3}).rotate(Normal(1, 2, 3), 0.7), 90},
        {AffineMatrix().translate({1e4, -3e3, 2e3}).rotate(Normal(1, 2, 3), 0.7), 10},
    };
    const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
    const skGeom::Octree octree(square);
    const skGeom::OctreeTris triangles(square, octree);
    skUtil::Progress progress;
    constexpr double kFloat = std::numeric_limits<float>::epsilon();
    for (const SlantedWalls& walls : cases) {
        const double size = distance(Point(1, 0, 0) * walls.placement, Point(0, 0, 0) * walls.placement);
        double farthest = 0;
        for (int k = 0; k < 8; ++k)
            farthest = std::max(farthest, Vector(Point(k % 2, k / 2 % 2, k / 4) * walls.placement).length());
        // The wall runs three sides along and two up from the corner of its frame.
        const double rounding = kFloat * (farthest + 5 * size) / std::sin(walls.degrees * std::numbers::pi / 180);
        const double offsets[] = {0.25, 2, 4};
        std::vector<double> places;
        for (const double offset : offsets) places.push_back(0.5 + offset * rounding / size);
        forEachSlantedWall(
            std::span(&walls, 1), {places[0], places[1], places[2]},
            [&](const auto& face, const Wall& wall, int axis, double at, const SlantedWalls&) {
                const double offset = offsets[std::find(places.begin(), places.end(), at) - places.begin()];
                const Vector normal = cross(wall.along, wall.up);
                std::optional<sk::set<skGeom::TopoMeshVertex>> first;
                for (const Vector& third : {normal, normal.normalized(), normal.normalized() * 1e3}) {
                    LatticeFaceIntersect locks(face, progress);
                    locks.intersect(square, AffineMatrix().setFrame(wall.origin, wall.along, wall.up, third).rows,
                                    octree, triangles);
                    EXPECT_EQ(locks.lockedVertices().size(), offset < 1 ? 4u : 2u)
                        << offset << " roundings off along " << axis << " by a wall at " << walls.degrees
                        << " degrees on a cell of size " << size << " whose third axis is " << third.length();
                    if (!first)
                        first = locks.lockedVertices();
                    else
                        EXPECT_EQ(locks.lockedVertices(), *first) << "with a third axis of " << third.length();
                }
            });
    }
}

TEST(LatticeFaceIntersect, MeshLocksOneSideOfAWallAFewRoundingsOffTheBorderOnASmallFarCell) {
    // Far away, the floats of a small side's mesh round its corners by a good part of their spacing, which tilts its
    // triangles; the side itself stays flat, and a hit strays no further than on a large side.
    const SlantedWalls cases[] = {
        {AffineMatrix().translate({1e4, -3.7e3, 2.1e3}).rotate(Normal(-2, 1, 0.5), 1.9).scale(0.01, 0.01, 0.01), 90},
        {AffineMatrix().translate({-6e3, 8e3, 1e4}).rotate(Normal(1, 2, 3), 0.7).scale(0.02, 0.02, 0.02), 45},
        {AffineMatrix().translate({1e5, 2e4, -3e4}).rotate(Normal(0, 1, 1), 1.2).scale(0.1, 0.1, 0.1), 90},
    };
    const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
    const skGeom::Octree octree(square);
    const skGeom::OctreeTris triangles(square, octree);
    skUtil::Progress progress;
    constexpr double kFloat = std::numeric_limits<float>::epsilon();
    for (const SlantedWalls& walls : cases) {
        const double size = distance(Point(1, 0, 0) * walls.placement, Point(0, 0, 0) * walls.placement);
        const double rounding = kFloat * Vector(Point(0.5, 0.5, 0.5) * walls.placement).length() /
                                std::sin(walls.degrees * std::numbers::pi / 180);
        const double offsets[] = {0.25, 2, 2.5};
        std::vector<double> places;
        for (const double offset : offsets) places.push_back(0.5 + offset * rounding / size);
        ASSERT_LT(places.back(), 0.9);
        forEachSlantedWall(
            std::span(&walls, 1), {places[0], places[1], places[2]},
            [&](const auto& face, const Wall& wall, int axis, double at, const SlantedWalls&) {
                const double offset = offsets[std::find(places.begin(), places.end(), at) - places.begin()];
                LatticeFaceIntersect locks(face, progress);
                locks.intersect(
                    square, AffineMatrix().setFrame(wall.origin, wall.along, wall.up, cross(wall.along, wall.up)).rows,
                    octree, triangles);
                EXPECT_EQ(locks.lockedVertices().size(), offset < 1 ? 4u : 2u)
                    << offset << " roundings off along " << axis << " by a wall at " << walls.degrees
                    << " degrees on a cell of size " << size;
            });
    }
}

TEST(LatticeFaceIntersect, MeshLocksBothSidesOfAWallNearTheBorderOnACellAFloatStepOrTwoWide) {
    // A side a float step or two wide where it lies is smaller than the rounding of its mesh, which tilts and folds its
    // triangles and loses those it leaves without area; the side itself is whole, and every wall across it comes
    // within that rounding of all its ranges.
    const SlantedWalls cases[] = {
        {AffineMatrix().translate({-3e3, -7e3, -9e3}).rotate(Normal(1, -3, -1.5), -0.3).scale(1e-3, 1e-3, 1e-3), 90},
        {AffineMatrix().translate({-5e3, -9e3, 8e3}).rotate(Normal(0, 0, 1), 0.7).scale(1e-3, 1e-3, 1e-3), 30},
        {AffineMatrix().translate({1e5, 2e4, -8e4}).rotate(Normal(3, 2, 3.5), 1.9).scale(1e-2, 1e-2, 1e-2), 90},
        {AffineMatrix().translate({7e4, 8e4, 1e5}).rotate(Normal(-2, 2, 2.5), 1.3).scale(1e-2, 1e-2, 1e-2), 30},
        {AffineMatrix().translate({-7e3, -4e3, -5e3}).rotate(Normal(3, -1, 2), 2.4).scale(3e-4, 3e-4, 3e-4), 60},
    };
    const auto square = meshes::grid(1, 1, [](double u, double v) { return Point(u, v, 0); });
    const skGeom::Octree octree(square);
    const skGeom::OctreeTris triangles(square, octree);
    skUtil::Progress progress;
    forEachSlantedWall(
        cases, {0.5, 0.55, 0.9},
        [&](const auto& face, const Wall& wall, int axis, double at, const SlantedWalls& walls) {
            LatticeFaceIntersect locks(face, progress);
            locks.intersect(square,
                            AffineMatrix().setFrame(wall.origin, wall.along, wall.up, cross(wall.along, wall.up)).rows,
                            octree, triangles);
            EXPECT_EQ(locks.lockedVertices().size(), 4u)
                << "at " << at << " along " << axis << " by a wall at " << walls.degrees
                << " degrees on a cell of size "
                << distance(Point(1, 0, 0) * walls.placement, Point(0, 0, 0) * walls.placement);
        });
}

TEST(LatticeFaceIntersect, SurfacesAndCurvesLockBothSidesOfAShallowFarCrossingOnTheBorderOfRanges) {
    // Far away, doubles hold the crossing only to their rounding over the slant's sine; at the origin they hold far
    // more.
    const SlantedWalls cases[] = {
        {AffineMatrix().translate({-3, 2, 5}).rotate(Normal(1, 2, 3), 0.7), 0.5},
        {AffineMatrix().translate({1e4, 0, 0}).scale(0.1, 0.1, 0.1), 10},
        {AffineMatrix().translate({1e4, -3e3, 2e3}).rotate(Normal(1, 2, 3), 0.7), 0.5},
        {AffineMatrix().translate({1e5, 2e4, -3e4}).rotate(Normal(3, 1, 2), 0.3), 2},
        {AffineMatrix().translate({1e5, 2e4, -3e4}).rotate(Normal(3, 1, 2), 0.3), 0.5},
    };
    skUtil::Progress progress;
    // A wall and a line that cross the side where ranges meet, and a twentieth of the side within one.
    forEachSlantedWall(
        cases, {0.5, 0.55}, [&](const auto& face, const Wall& wall, int axis, double at, const SlantedWalls& walls) {
            const auto surface = record(nk::extruded(
                nk::line(nk::Vec3::load(wall.origin.data()), nk::Vec3::load((wall.origin + wall.along).data())),
                nk::Vec3::load(wall.up.data())));
            LatticeFaceIntersect bySurface(face, progress);
            bySurface.intersect(surface.get());
            EXPECT_EQ(bySurface.lockedVertices().size(), at == 0.5 ? 4u : 2u)
                << "a wall at " << at << " along " << axis << ", " << walls.degrees << " degrees, "
                << walls.placement[3][0] << " away";

            const Point start = wall.origin + wall.along * (1.25 / 3);
            const auto line =
                curveRecord(nk::line(nk::Vec3::load(start.data()), nk::Vec3::load((start + wall.up).data())));
            LatticeFaceIntersect byCurve(face, progress);
            testing::internal::CaptureStdout();
            byCurve.intersect(line.get());
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(byCurve.lockedVertices().size(), at == 0.5 ? 2u : 1u)
                << "a line at " << at << " along " << axis << ", " << walls.degrees << " degrees, "
                << walls.placement[3][0] << " away";
        });
}

}  // namespace
