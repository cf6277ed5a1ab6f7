/*
 * Checks two faster forms of a surface against direct evaluation: a grid of patches for points and
 * derivatives, and a forest of Bezier trees for shooting rays. Grid and Forest build the form from
 * a sample surface and free it in their destructors. Both forms carry state from one call to the
 * next, the grid its current patch and the forest any refinements it keeps, so the tests repeat
 * calls on one object.
 */
#include <quillory/ms_bez_tree.h>
#include <quillory/ms_evaluate.h>
#include <quillory/ms_pow_matrix.h>

#include "SurfaceSamples.h"

#include <gtest/gtest.h>

namespace {

using namespace fixtures;
using nk::Basis;
using nk::Vec3;

struct Grid {
    explicit Grid(const nk::Surface& value, int limit = -1)
        : surface(record(value)), grid(MS_pow_matrix_convert(surface.get(), limit)) {}
    // Also runs with a null grid, which is what a limit set too low produces.
    ~Grid() { MS_pow_matrix_delete(&grid); }

    Vec3 point(double u, double v) const {
        double p[3] = {};
        EXPECT_EQ(MS_evaluate_0(u, v, surface.get(), p, grid), 1);
        return Vec3::load(p);
    }

    // Must be declared before grid: members are initialised in this order, and the grid is built
    // from this record.
    SurfaceRecord surface;
    MS_Pow_Matrix* grid;
};

struct Forest {
    // The record is a temporary that is gone once the forest is built, so the trees must stand on
    // their own.
    explicit Forest(const nk::Surface& surface) : forest(MS_bez_forest_B_surface(record(surface).get())) {}
    ~Forest() { MS_bez_forest_free(&forest); }

    // Returns the distance to the nearest hit, or -1 for a miss; uv holds the parameters of the
    // hit.
    double shoot(Vec3 origin, Vec3 direction, int keep = 0) {
        const double from[] = {origin.x, origin.y, origin.z};
        const double along[] = {direction.x, direction.y, direction.z};
        return MS_bez_forest_intersect(from, along, forest, 1e-5, uv, keep);
    }

    MS_BEZ_FOREST* forest;
    double uv[2] = {};
};

TEST(PowerGrid, HasOnePatchPerNonEmptySpan) {
    const Grid tubeGrid(cylinder());
    std::vector<double> starts;
    for (const MS_Pow_Patch* patch = tubeGrid.grid->first; patch; patch = patch->nextU)
        starts.push_back(patch->u_start);
    // Double knots between the arcs make empty spans, which must not get patches.
    EXPECT_EQ(starts, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(tubeGrid.grid->first->flags, 15);
    EXPECT_LT(distance(tubeGrid.point(0.5, 1), {std::sqrt(0.5), std::sqrt(0.5), 1}), 1e-12);

    const nk::Surface twoByTwo = bumpy(Basis::uniform(3, 2, {0, 1}));
    // A limit that is one too small gives no grid at all, so users of a grid must expect null.
    EXPECT_EQ(Grid(twoByTwo, 15).grid, nullptr);
    EXPECT_NE(Grid(twoByTwo, 16).grid, nullptr);
}

TEST(PowerGrid, AgreesWithTheKernelInAnyOrderOfPoints) {
    // As a cubic with unclamped ends this has the domain 0 to 3, from the fourth knot to the
    // fourth from last.
    const Basis unclamped{3, {-2, -2, -0.5, 0, 1, 1, 2.5, 3, 5, 6, 6}};
    const nk::Surface cases[] = {cylinder(), sphere(2, {5, 6, 7}), bowl(3), bumpy(unclamped, unclamped),
                                 bumpy(periodic(5, {0, 1, 3, 4, 6, 7, 9}), Basis::uniform(1, 3, {100, 103}))};
    for (const nk::Surface& value : cases) {
        const Grid g(value);
        ASSERT_NE(g.grid, nullptr);
        // Scattered points, then lines of constant v, where the grid keeps what one patch at one v has in common.
        for (int k = 0; k < 400; ++k) {
            // From k = 200 on, each run of 20 points keeps one v while u goes from end to end: k =
            // 200 to 219 all have v = 0.8, and k = 220 starts v = 0.18.
            const nk::Vec2 uv = k < 200
                                    ? value.domain().at(std::fmod(0.7548776 * k, 1.0), std::fmod(0.5698403 * k, 1.0))
                                    : value.domain().at((k % 20) / 19.0, std::fmod(0.38 * (k / 20), 1.0));
            const nk::SurfacePoint expected = value.evaluate(uv, 1);
            double p[3], du[3], dv[3];
            ASSERT_EQ(MS_evaluate_1(uv.x, uv.y, g.surface.get(), p, du, dv, g.grid), 1);
            EXPECT_LT(distance(Vec3::load(p), expected.point) + distance(Vec3::load(du), expected.du) +
                          distance(Vec3::load(dv), expected.dv),
                      1e-10);
            // The grid must have moved to the patch that holds the point, however far away the
            // previous one was.
            EXPECT_TRUE(uv.x >= g.grid->current->u_start && uv.x <= g.grid->current->u_end &&
                        uv.y >= g.grid->current->v_start && uv.y <= g.grid->current->v_end);
        }
    }
}

TEST(PowerGrid, WrapsPeriodicParametersAndLeavesOtherOutsidersToTheKernel) {
    nk::Surface value = nk::extruded(periodicCubic(), {0, 0, 1});
    value.formU = NK_PERIODIC;
    const Grid g(value);
    // With a period of 4, u = 4.5 means 0.5, where the cubic's x is (1 + 23 * 0 - 23 + 0) / 48 =
    // -11/24.
    EXPECT_LT(distance(g.point(4.5, 0), {-11. / 24, 11. / 24, 0}), 1e-11);
    g.point(8, 0);
    // Two whole periods land at the end of the last patch, not at the start of the first.
    EXPECT_EQ(g.grid->current->u_end, 4);
    // V does not wrap: a hair below 0 gives exactly 0, while v = 2 continues the straight
    // extrusion.
    EXPECT_EQ(g.point(0, -1e-12).z, 0);
    EXPECT_NEAR(g.point(0, 2).z, 2, 1e-12);
    EXPECT_EQ(MS_evaluate_0(0, 0, g.surface.get(), nullptr, g.grid), 0);
}

TEST(BezierForest, FindsTheNearestHitOfASphereFromEitherSide) {
    // The ray at (0.3, 0.2) meets the unit sphere at z = sqrt(1 - 0.13) = 0.932738, and 5 -
    // 0.932738 = 4.067262. The short direction must give the same answer, since distances do not
    // count in direction lengths.
    const struct {
        double radius;
        Vec3 origin, direction;
        double distance;
    } cases[] = {{1, {0.3, 0.2, 5}, {0, 0, -1}, 4.067262},
                 {1, {0.3, 0.2, 5}, {0, 0, -0.01}, 4.067262},
                 {0.1, {0.03, 0.02, 0.5}, {0, 0, -1}, 0.406726},
                 {0.1, {0.03, 0.02, -0.5}, {0, 0, 1}, 0.406726},
                 {1, {0, 0, 0}, {0.6, 0, 0.8}, 1},
                 {1, {0, 0, 3}, {0, 0, -1}, 2}};
    for (const auto& c : cases) {
        Forest f(sphere(c.radius));
        EXPECT_NEAR(f.shoot(c.origin, c.direction), c.distance, 1e-4);
        EXPECT_LT(distance(sphere(c.radius).point({f.uv[0], f.uv[1]}), c.origin + c.distance * normalized(c.direction)),
                  1e-4);
    }
    EXPECT_EQ(Forest(sphere(1)).shoot({0.9, 0.9, 5}, {0, 0, -1}), -1);
    // The sphere lies behind this ray, and hits behind the origin do not count.
    EXPECT_EQ(Forest(sphere(1)).shoot({0, 0, 5}, {0, 0, 1}), -1);
    EXPECT_EQ(Forest(bowl(4)).forest, nullptr);
}

TEST(BezierForest, KeepsRefinementsOnlyWhenAsked) {
    Forest f(bowl());
    ASSERT_EQ(f.forest->count, 1);
    // The first shot creates children, the second finds them in place and the last removes them.
    for (const int keep : {1, 1, 0}) {
        EXPECT_NEAR(f.shoot({0.3, 0.4, 2}, {0, 0, -1}, keep), 1.75, 1e-4);
        EXPECT_EQ(f.forest->trees[0].child[0] != nullptr, keep == 1);
    }
    // best limits the search on entry. The hit at 2 - (0.09 + 0.16) = 1.75 is farther, so it is
    // ignored and best stays.
    double best = 1.7;
    const double origin[] = {0.3, 0.4, 2}, down[] = {0, 0, -1};
    EXPECT_EQ(MS_bez_tree_intersect(origin, down, f.forest->trees, &best, 1e-5, f.uv, 1), 0);
    EXPECT_EQ(best, 1.7);
}

}  // namespace
