/*
 * Moves rows of a surface's control points into planes and checks which points moved and where to.
 * planarizeAll treats the hulls of whole surfaces in one direction, while planarize takes chosen
 * hulls, each with its own transform; both change the surface record in place.
 */
#include <nk/nodes.h>
#include <quillory/hullPlanarize.h>

#include "NurbsFixtures.h"

using namespace skVek::hullPlanarize;
using namespace fixtures;
using nk::Vec3;

namespace {

/// Three rows along x of degree 1, whose middle row sags by 0.3 in y and z; the rows before and after lie aslant.
nk::Owned<nk_surface> net() {
    const Vec3 points[] = {{0, -1, 0}, {1, -0.7, 0.3}, {2, -1, 0},    {0, 0, 0}, {1, 0.3, 0.3},
                           {2, 0, 0},  {0, 1, 1},      {1, 1.3, 1.3}, {2, 1, 1}};
    return record(nk::Surface(nk::Basis::uniform(1, 2, {0, 1}), nk::Basis::uniform(1, 2, {0, 1}), points));
}

// The middle row runs from (0, 0, 0) to (2, 0, 0), so with z it spans the plane y = 0, and its
// point (1, 0.3, 0.3) must move there. Along the normal or towards the previous row z stays 0.3;
// towards the next row, along (0, 1, 1), z drops to 0 as well. With fit set, the three points
// already share a plane and stay.
TEST(HullPlanarize, MovesAlongTheChosenNeighbour) {
    const struct {
        ProjectMethod method;
        bool fit;
        Vec3 moved;
    } cases[] = {
        {kProjectNormal, false, {1, 0, .3}},   {kProjectPrevious, false, {1, 0, .3}},
        {kProjectNext, false, {1, 0, 0}},      {ProjectMethod(9), false, {1, 0, 0}},
        {kProjectNearEdge, false, {1, 0, 0}},  {kProjectSteepest, false, {1, 0, .3}},
        {kProjectNormal, true, {1, 0.3, 0.3}},
    };
    for (const auto& [method, fit, moved] : cases) {
        const auto surface = net();
        sk::list<nk_surface*> surfaces{surface.get()};
        EXPECT_TRUE(planarizeAll(surfaces, fit, skLinear::Vector::z, kHullU, false, method));
        EXPECT_TRUE(isNear(nk::flatten(surface.get()).cv(1, 1), moved, 1e-12)) << method;
        EXPECT_TRUE(isNear(nk::flatten(surface.get()).cv(1, 0), {1, -0.7, 0.3}, 0));
    }
}

TEST(HullPlanarize, AdjacentLinesEndInOnePlaneUnderATransform) {
    const auto surface = net();
    const auto frame = skLinear::AffineMatrix().translate({5, 0, 1}).rotate({1, 2, 3}, 0.7);
    sk::list<Hull> hulls{{surface.get(), surface->first->nextV, true, frame},
                         {surface.get(), surface->last, true, frame}};
    planarize(hulls, true, {}, kProjectNormal);

    const nk::Surface after = nk::flatten(surface.get());
    const Vec3 normal = normalized(cross(after.cv(2, 1) - after.cv(0, 1), after.cv(0, 2) - after.cv(0, 1)));
    for (int i = 0; i < 3; ++i) {
        // The plane is taken from three points of rows 1 and 2, and all six points of these rows
        // must lie in it. Row 0 is in no hull and must come back unmoved.
        for (int j = 1; j < 3; ++j) EXPECT_NEAR(dot(after.cv(i, j) - after.cv(0, 1), normal), 0, 1e-12);
        EXPECT_TRUE(isNear(after.cv(i, 0), nk::flatten(net().get()).cv(i, 0), 1e-12));
    }
}

}  // namespace
