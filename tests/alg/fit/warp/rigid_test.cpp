/*
 * Moves groups of points by a known matrix and checks which rigid motion RigidTransformer recovers
 * from them. computed() wraps the matrix as a warp, runs the group on it and returns the group's
 * first transform. The last test covers how the pool hands out its groups.
 */
#include "WarpFixtures.h"

#include <plinth/Progress.h>
#include <quillory/RigidTransformer.h>

#include <gtest/gtest.h>

namespace {

using namespace skLinear;
using namespace skVek;

const std::vector<Point> kSquare{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
// A quarter turn about z followed by a shift. Points multiply from the left, so the corner (2, 1,
// 0) goes to (0, 4, 3).
const AffineMatrix kMotion = AffineMatrix().setFrame({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});

AffineMatrix computed(RigidTransformer& group, const AffineMatrix& map) {
    skWarp::WarpSequence warp = fixtures::warpOf([&](const Point& p) { return p * map; });
    skUtil::Progress progress;
    group.compute(warp, progress);
    return AffineMatrix(group.rigidTransform()[0]);
}

TEST(RigidTransformer, AppliesThePartsOfTheMotionThatItsTypeNames) {
    const auto shift = [](double x, double y, double z) { return AffineMatrix().translate({x, y, z}); };
    // Indexed by the type's number. The types pick parts out of the full motion and do not fit
    // anew: the best pure shift would follow the centroid, by (-0.5, 2.5, 3), but (1, 2, 3) is
    // expected.
    const AffineMatrix byType[] = {kMotion,        kMotion,        shift(1, 2, 3), kMotion.vectorMatrix(),
                                   shift(1, 0, 0), shift(0, 2, 0), shift(0, 0, 3), shift(1, 2, 0),
                                   shift(1, 0, 3), shift(0, 2, 3), kMotion};
    for (int type = 0; type <= 10; ++type) {
        RigidTransformer group{static_cast<skWarp::TargetType>(type)};
        group.addPoints(kSquare);
        EXPECT_TRUE(equivalent(computed(group, kMotion), byType[type], 1e-9)) << type;
        EXPECT_TRUE(equivalent(group.rigidCenters()[2].target, kSquare[2] * byType[type], 1e-9));
        // A second run starts from the targets of the first, so the motion accumulates.
        computed(group, kMotion);
        EXPECT_TRUE(equivalent(group.rigidCenters()[2].target, kSquare[2] * byType[type] * byType[type], 1e-9));
    }
}

TEST(RigidTransformer, NeverMirrorsAndStaysExactFarFromTheOrigin) {
    RigidTransformer group(skWarp::kRigid);
    EXPECT_EQ(AffineMatrix(group.rigidTransform()[0]), AffineMatrix());
    const Vector far(1e8, -2e8, 1e8);
    for (const Point& point : kSquare) group.addPoint(point + far);
    // A point off the plane tells a mirror image from a rotation. Without it the square could be
    // matched either way.
    group.addPoint(Point(1, 0.5, 0.1) + far);
    EXPECT_TRUE(equivalent(computed(group, kMotion).vectorMatrix(), kMotion.vectorMatrix(), 1e-7));
    EXPECT_TRUE(equivalent(computed(group, AffineMatrix().scale(1, 1, -1)).vectorMatrix(), AffineMatrix(), 1e-7));
    // An unusable warp resets the transform to the identity and does not keep the previous result.
    EXPECT_EQ(computed(group, AffineMatrix().scale(NAN, 1, 1)), AffineMatrix());
}

TEST(RigidTransformerPool, ReusesTheFirstGroupThatNobodyHolds) {
    RigidTransformerPool pool;
    // Holding this handle keeps group 0 in use, so the next request gets group 1. Its handle ends
    // with the statement, and group 1 then comes back emptied and with the new type.
    const auto held = pool[pool.getFreeGroup(skWarp::kRigid)];
    pool[pool.getFreeGroup(skWarp::kRigid)]->addPoints(kSquare);
    EXPECT_EQ(pool.getFreeGroup(skWarp::kRotate), 1);
    EXPECT_TRUE(pool[1]->points().empty());
    EXPECT_EQ(pool[1]->type(), skWarp::kRotate);
    EXPECT_FALSE(pool[-1] || pool[2]);
}

}  // namespace
