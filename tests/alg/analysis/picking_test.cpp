/*
 * Runs ray, box and sphere picks against meshes, curves, surfaces and trimmed faces whose hits can
 * be worked out by hand. A pick is first given the current item and transform, then evaluated on
 * one geometry after another; each evaluation tells whether it hit, and the hits pile up in the
 * pick. Geometry is given in local coordinates and placed by the transform, while rays, boxes,
 * spheres and hit points are in world coordinates.
 */
#include "FaceFixtures.h"
#include "meshes.h"

#include <quillory/Pick.h>
#include <strata/MeshAdjacency.h>
#include <strata/Octree.h>

#include <gmock/gmock.h>

using namespace skVek;
using namespace skLinear;
using namespace fixtures;
using testing::ElementsAre;

// The library only declares this type and handles it by pointer. An empty definition is enough to
// create items, which the tests tell apart by address.
struct skVek::HitItem {};

namespace {

// The octree and the adjacency are temporaries that last only for this call, so the results must
// not depend on them later. The cube spans -1 to 1 on each axis.
bool evalCube(PickBase& pick) {
    const skGeom::CompactMesh cube = meshes::cube();
    return pick.evalMesh(cube, skGeom::Octree(cube), skGeom::MeshAdjTris(cube));
}

// A square of side 10 with a hole of radius 2 around (5, 5).
nk::Owned<nk_face> holedFace() {
    return trimmedFace(plane(10, 10),
                       {polygonLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), circleLoop({0.5, 0.5}, 0.2, true)});
}

}  // namespace

// The length of the direction does not matter, as -9 shows, but a zero direction hits nothing. A
// start at z = 4.5 is 3.5 above the top face, more than the cube's diagonal of 2 sqrt(3) = 3.46,
// so it is out of reach.
TEST(RayPick, HitsAMeshWithinOneDiagonal) {
    const struct {
        Point origin;
        Vector direction;
        std::optional<Point> hit;
    } cases[] = {{{0.3, 0.2, 2}, {0, 0, -9}, Point(0.3, 0.2, 1)},
                 {{}, {1, 1, 1}, Point(1, 1, 1)},
                 {{0.3, 0.2, 2}, {0, 0, 1}, {}},
                 {{0.3, 0.2, 4.5}, {0, 0, -1}, {}},
                 {{1.001, 0, 2}, {0, 0, -1}, {}},
                 {{}, {}, {}}};
    const AffineMatrix placement = AffineMatrix().translate({4, 5, 6}).scale(2, 4, 8);
    for (const auto& [origin, direction, hit] : cases) {
        // The ray is placed together with the cube, so the expected hit is simply the placed local
        // one. The uneven scale would expose a hit point left in local coordinates.
        RayPick pick(origin * placement, direction * placement);
        pick.setTransform(placement);
        ASSERT_EQ(evalCube(pick), hit.has_value());
        if (hit) {
            EXPECT_LT(distance(pick.getHits().back().point, *hit * placement), 1e-6);
        }
    }
}

TEST(RayPick, TakesTheNearestHitOfASurfaceUnlessItIsTrimmedAway) {
    HitItem item;
    // At x = 0.6 the unit sphere around z = 5 is crossed at 5 - 0.8 and 5 + 0.8. From below the
    // nearer crossing counts, while from the centre only the one ahead does.
    for (const auto& [start, z] : {std::pair{0.0, 4.2}, {5.0, 5.8}}) {
        RayPick pick({0.6, 0, start}, {0, 0, 1});
        pick.setItem(&item);
        pick.setTransform(AffineMatrix().translate({0, 0, 5}));
        ASSERT_TRUE(pick.evalSurface(record(sphere()).get(), nullptr));
        EXPECT_NEAR(pick.getHits().back().point[2], z, 1e-4);
        EXPECT_EQ(pick.getHits().back().item, &item);
    }
    const nk::Owned<nk_face> face = holedFace();
    // The ray goes through the middle of the hole, so it misses the face but hits the same surface
    // without trimming. A null surface is a miss, which leaves one hit in total.
    RayPick pick({5, 5, 1}, {0, 0, -1});
    EXPECT_FALSE(pick.evalSurface(face->surface, face.get()));
    EXPECT_TRUE(pick.evalSurface(face->surface, nullptr));
    EXPECT_FALSE(pick.evalSurface(nullptr, nullptr));
    EXPECT_EQ(pick.getHits().size(), 1u);
}

TEST(RayPick, MeetsAGrazingRayWhereItEntersTheSurface) {
    // Rays pass 2 - depth from the centre of a ball of radius 2, and start 6 before their closest approach. One that
    // crosses enters at 6 - sqrt(4 - b^2); one that comes within the pick's tolerance of 0.0001 only touches, within
    // sqrt(2.0001^2 - b^2) of its closest approach.
    const auto halfChord = [](double radius, double depth) {
        // Half the length that a ray passing 2 - depth from the centre spends inside a ball of
        // this radius. For radius 2 and depth 1e-4 it is sqrt(0.0004) = 0.02, so a tiny depth
        // already moves the entry point far along the ray.
        return std::sqrt(radius * radius - std::pow(2 - depth, 2));
    };
    // An empty t means a miss: the last ray passes 0.0002 outside the ball, beyond the tolerance
    // of 0.0001.
    const struct {
        double depth;
        std::optional<double> t;
        double within;
    } cases[] = {{1e-4, 6 - halfChord(2, 1e-4), 1e-8},
                 {1e-6, 6 - halfChord(2, 1e-6), 1e-8},
                 {-0.5e-4, 6, halfChord(2.0001, -0.5e-4)},
                 {-2e-4, {}, 0}};
    const nk::Owned<nk_surface> ball = record(sphere(2));
    for (const AffineMatrix& placement :
         {AffineMatrix(), AffineMatrix().rotate(Normal(1, 2, 3), 0.7).translate({1e4, -3e3, 2e3})})
        for (const auto& [depth, t, within] : cases)
            for (int k = 0; k < 50; ++k) {
                // Sines of multiples of k spread the directions over the sphere yet give the same
                // rays on each run.
                const Vector nearest = Vector(std::sin(k), std::cos(3 * k), std::sin(7 * k + 1)).normalized();
                // The cross product makes the ray perpendicular to the line from the centre, so
                // its closest approach really is at nearest * (2 - depth), 6 after the start.
                const Vector along =
                    cross(nearest, Vector(std::cos(5 * k), std::sin(11 * k), std::cos(2 * k))).normalized();
                const Point origin = Point() + nearest * (2 - depth) - along * 6;
                RayPick pick(origin * placement, along * placement);
                pick.setTransform(placement);
                ASSERT_EQ(pick.evalSurface(ball.get(), nullptr), t.has_value()) << depth << ", ray " << k;
                if (t) {
                    const Point expected = (origin + along * *t) * placement;
                    // A ray that only touches may also have its hit off the ray by the tolerance,
                    // so it gets 1e-4 more.
                    EXPECT_LT(distance(pick.getHits().back().point, expected), within + (depth < 0 ? 1e-4 : 0))
                        << depth << ", ray " << k;
                }
            }
}

TEST(BoxPick, TakesEachItemWhollyInsideOnce) {
    HitItem item;
    // The corners come in reverse order, so the pick has to sort them into -1 to 3 in x and y and
    // -1 to 1 in z.
    BoxPick pick({3, 3, 1}, {-1, -1, -1});
    // A circle of radius 2 around the origin reaches -2 and sticks out. Moved by (1, 1, 0) further
    // down, it spans exactly -1 to 3, and touching the box from inside is accepted.
    EXPECT_FALSE(pick.evalCurve(record(circle(2)).get()));
    EXPECT_FALSE(pick.evalCurve(nullptr));
    pick.setItem(&item);
    EXPECT_TRUE(evalCube(pick));
    pick.setTransform(AffineMatrix().translate({1, 1, 0}));
    EXPECT_TRUE(pick.evalCurve(record(circle(2)).get()));
    EXPECT_TRUE(pick.evalSurface(record(sphere()).get(), nullptr));
    // With a face given, the trimmed region decides: it reaches far beyond the box although the
    // sphere itself fits.
    EXPECT_FALSE(pick.evalSurface(record(sphere()).get(), holedFace().get()));
    // Three evaluations succeeded for the same item, but it is listed once.
    EXPECT_THAT(pick.getHits(), ElementsAre(&item));
}

TEST(SpherePick, SortsByWorldDistanceThenItem) {
    HitItem items[4];
    // Turns the hits into pairs of item index and distance in thousandths, so they can be compared
    // exactly.
    const auto order = [&](const SpherePick& pick) {
        std::vector<std::pair<std::ptrdiff_t, long>> hits;
        for (const SpherePick::HitRecord& hit : pick.getHits())
            hits.emplace_back(hit.item - items, std::lround(1000 * hit.distance));
        return hits;
    };
    // A radius of 0 sets no limit here: hits at distance 2 and 3 are still found.
    SpherePick pick({0.3, 0.2, 3}, 0);
    // Both cubes are 2 away. The items are added in falling order, so the expected order can only
    // come from sorting the ties by item.
    for (const int index : {2, 1}) {
        pick.setItem(items + index);
        EXPECT_TRUE(evalCube(pick));
    }
    EXPECT_THAT(order(pick), ElementsAre(std::pair(1, 2000), std::pair(2, 2000)));
    pick.setItem(items + 3);
    // Scaling moves the cube's top to z = 2, at distance 1, and the line to y = 0.2, straight
    // below the centre at distance 3.
    pick.setTransform(AffineMatrix().scale(2, 2, 2));
    EXPECT_TRUE(evalCube(pick));
    pick.setItem(items);
    EXPECT_TRUE(pick.evalCurve(record(polyline({{-1, 0.1, 0}, {1, 0.1, 0}})).get()));
    EXPECT_THAT(order(pick),
                ElementsAre(std::pair(3, 1000), std::pair(1, 2000), std::pair(2, 2000), std::pair(0, 3000)));
}

TEST(SpherePick, HeedsTheRadiusAndTheTrimming) {
    // The top face is exactly 2 away, and a distance equal to the radius is not a hit.
    SpherePick touching({0, 0, 3}, 2);
    EXPECT_FALSE(evalCube(touching));
    const nk::Owned<nk_face> face = holedFace();
    // The point right below the centre is at distance 2 but lies in the hole. The nearest point of
    // the face is on the rim at (5, 7, 0), at sqrt(1.5^2 + 2^2) = 2.5, still within 2.6.
    SpherePick pick({5, 5.5, 2}, 2.6);
    EXPECT_TRUE(pick.evalSurface(face->surface, face.get()));
    EXPECT_TRUE(pick.evalSurface(face->surface, nullptr));
    EXPECT_NEAR(pick.getHits().front().distance, 2, 1e-9);
    EXPECT_LT(distance(pick.getHits().back().point, Point(5, 7, 0)), 1e-6);
}
