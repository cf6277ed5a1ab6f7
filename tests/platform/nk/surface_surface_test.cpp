/*
 * Intersects pairs of surfaces whose common curves are known, and compares the number, closedness
 * and length of the branches. The helpers place simple surfaces, a Case holds a pair with its
 * expected result, and check measures what intersect returns against both surfaces. The later
 * tests work on records instead: the segments of an intersection, a surface extended beyond its
 * sides and one filled in between four curves.
 */
#include "NurbsFixtures.h"

#include <nk/extend.h>
#include <nk/intersect_surfaces.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/surface_build.h>

namespace {

using namespace nk;
using namespace fixtures;

// Moves the control points only, which carries the whole surface along just when the map is
// affine, as the maps here are.
template <class Map>
Surface mapped(Surface surface, const Map& map) {
    for (int j = 0; j < surface.v.count(); ++j)
        for (int i = 0; i < surface.u.count(); ++i) surface.setCv(i, j, map(surface.cv(i, j)));
    return surface;
}

// x and y are half the sides: the corners lie at centre plus or minus x, plus or minus y.
Surface sheet(const Vec3& centre, const Vec3& x, const Vec3& y) {
    return extruded(line(centre - x - y, centre + x - y), 2 * y);
}

Surface level(double z) { return sheet({0, 0, z}, {5, 0, 0}, {0, 5, 0}); }

/// Along x, from -3 to 3.
Surface lyingCylinder(double radius) {
    // Heights 0 to 6 become x from -3 to 3. Passing the coordinates round in a cycle is a
    // rotation, not a mirroring.
    return mapped(cylinder(radius, 6), [](const Vec3& p) { return Vec3{p.z - 3, p.x, p.y}; });
}

Surface standingCylinder(double radius) {
    return mapped(cylinder(radius, 6), [](const Vec3& p) { return p - Vec3{0, 0, 3}; });
}

struct Case {
    const char* name;
    Surface first, second;
    int branches, closed, points;  ///< A negative count is not checked.
    double length;
};

void check(const Case& expected, const Surface& first, const Surface& second, double tolerance) {
    const auto found = intersect(first, second, tolerance);
    ASSERT_TRUE(found);
    int closed = 0;
    double length = 0, worst = 0;
    for (const SurfaceBranch& branch : found->branches) {
        closed += branch.closed;
        // Reads the length off the parameter. That requires a branch to be parametrised by arc
        // length from 0 on, with the domains of its pieces following one another.
        length += branch.curve.back().domain().hi;
        for (std::size_t k = 0; k < branch.curve.size(); ++k) {
            for (int i = 0; i <= 200; ++i) {
                // The curve and both images are evaluated at the same t, so their parameters must
                // agree and not just their shapes.
                const double t = branch.curve[k].domain().at(i / 200.0);
                worst = std::max(
                    {worst, distance(branch.curve[k].point(t), first.point(branch.pcurves[0][k].point(t).xy())),
                     distance(branch.curve[k].point(t), second.point(branch.pcurves[1][k].point(t).xy()))});
            }
        }
    }
    EXPECT_LE(worst, tolerance);
    EXPECT_EQ(static_cast<int>(found->points.size()), expected.points);
    EXPECT_NEAR(length, expected.length, 2e-3 * expected.length);
    // The equal cylinders meet in two ellipses that cross each other, and into how many branches
    // these are cut is left open. The closed count is skipped with it.
    if (expected.branches < 0) return;
    EXPECT_EQ(static_cast<int>(found->branches.size()), expected.branches);
    EXPECT_EQ(closed, expected.closed);
}

TEST(SurfaceSurface, FindsEachBranchOnceWhereverThePairLies) {
    const double root3 = std::sqrt(3.0);
    const Surface roof = extruded(polyline({{-1, -1, 0}, {0, -1, 1}, {1, -1, 0}}), {0, 2, 0});
    // z = (x - 3)^3 and z = (x - 3)^4.
    const Spline step = bezier({{2, 0, -1}, {8 / 3.0, 0, 1}, {10 / 3.0, 0, -1}, {4, 0, 1}});
    // Evenly spaced points let s = x - 3 run evenly from -1 to 1, and heights that alternate
    // between 1 and -1 are the Bezier form of its powers.
    const Spline trough = bezier({{2, 0, 1}, {2.5, 0, -1}, {3, 0, 1}, {3.5, 0, -1}, {4, 0, 1}});
    // The lengths follow from the shapes. Unit spheres 1 apart meet in a circle of radius root3 /
    // 2, which gives kPi * root3. The halved torus gives circles of radius 2 and 4, together 12 *
    // kPi. Coincident surfaces give the outline of the smaller one, 2 * (2 + 1) = 6.
    const Case cases[] = {
        {"spheres, over a seam", sphere(), sphere(1, {1, 0, 0}), 1, 1, 0, kPi * root3},
        {"spheres, clear of the seams", sphere(), sphere(1, {0, 1, 0}), 1, 1, 0, kPi * root3},
        {"spheres, over both seams at once", sphere(), sphere(1, {0, 0, 1}), 1, 1, 0, kPi * root3},
        {"a thin cylinder through a thick one", standingCylinder(2), lyingCylinder(1), 2, 2, 0, 2 * 6.3945},
        {"equal cylinders", standingCylinder(1), lyingCylinder(1), -1, -1, 0, 2 * 7.6404},
        {"along a seam and through the poles", sphere(), sheet({}, {2, 0, 0}, {0, 0, 2}), 1, 1, 0, 2 * kPi},
        {"through the poles", sphere(), sheet({}, {1, 2, 0}, {0, 0, 2}), 1, 1, 0, 2 * kPi},
        {"a torus halved", torus(3, 1), level(0), 2, 2, 0, 12 * kPi},
        {"a small cap", sphere(1, {0, 0.999, 0}), sheet({}, {2, 0, 0}, {0, 0, 2}), 1, 1, 0, 0.28092},
        {"a ball on a wall", sphere(), sheet({0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}), 0, 0, 1, 0},
        {"a ball on its pole", sphere(), level(-1), 0, 0, 1, 0},
        {"a cylinder on a floor", lyingCylinder(1), level(-1), 1, 0, 0, 6},
        {"a torus on a floor", torus(3, 1), level(-1), 1, 1, 0, 6 * kPi},
        {"through a floor at an inflection", extruded(step, {0, 2, 0}), level(0), 1, 0, 0, 2},
        {"a flat-bottomed ring on a floor", revolved(trough, {}, {0, 0, 1}), level(0), 1, 1, 0, 6 * kPi},
        {"a rim on a floor", cylinder(2), level(0), 1, 1, 0, 4 * kPi},
        {"over a crease", roof, sheet({}, {2, 0, 0}, {0, 0, 2}), 1, 0, 0, 2 * std::sqrt(2.0)},
        {"coincident", plane(2, 1), level(0), 1, 1, 0, 6},
        {"apart", sphere(), level(1.1), 0, 0, 0, 0},
    };
    const auto farAway = [](const Vec3& p) {
        // The three vectors are perpendicular and 3 long, so after the division this is a rotation
        // and a shift, and the expected lengths still hold.
        return Vec3{900, -400, 70} + (p.x * Vec3{2, 2, -1} + p.y * Vec3{-1, 2, 2} + p.z * Vec3{2, -1, 2}) / 3;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c, c.first, c.second, 1e-3);
        SCOPED_TRACE("swapped and moved");
        check(c, mapped(c.second, farAway), mapped(c.first, farAway), 1e-5);
    }
}

TEST(SurfaceSurface, SurvivesAToleranceBelowRounding) {
    // Near 2e4 neighbouring doubles are about 3.6e-12 apart, more than the tolerance asked for.
    const Vec3 centre{1e4, 2e4, 0};
    const auto found = intersect(sphere(1, centre), sphere(1, centre + Vec3{1, 0, 0}), 1e-12);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->branches.size(), 1u);
    EXPECT_TRUE(found->branches[0].closed);
}

TEST(SurfaceSurface, RecordsEndExactlyOnTheBoundaryAndOfferShortRuns) {
    const auto floor = record(plane(4, 4)), ball = record(sphere(2, {0, 0, 1}));
    nk_xss_Hsegs* header = nk_bld_xss_Hsegs(floor.get(), ball.get(), 0.0, 1e-3, 0, 0, 0);
    int error = 1;
    nk_xss_3cvs(header, 0, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(header->segments.size(), 1u);
    const Spline onFloor = flatten(header->segments[0].pcurves[0].get()).front();
    // The ball cuts the floor's plane in a circle of radius sqrt(3) about the floor's corner, and
    // a quarter of it lies on the floor. Its ends must have a coordinate of exactly 0, not one
    // within the tolerance.
    for (const Vec3& end : {onFloor.cv(0), onFloor.cv(onFloor.count() - 1)}) EXPECT_EQ(end.x * end.y, 0);
    for (const std::vector<Vec2>& run : header->segments[0].runs) {
        EXPECT_LT(distance(run.front(), run.back()), 0.01);
        EXPECT_NEAR(4 * norm(run.front()), std::sqrt(3.0), 1e-3);
    }
    nk_db_Hsegs(&header);
    EXPECT_EQ(header, nullptr);
}

TEST(Extension, KeepsParametersAndStaysOnTheCylinder) {
    const Surface quarter = extruded(arc({}, {2, 0, 0}, {0, 2, 0}, kPi / 2), {0, 0, 1});
    const auto surface = record(quarter);
    ASSERT_TRUE(nk_srf_ext_fract(surface.get(), 0, 0.5, 1, 0, 1));
    const Surface longer = flatten(surface.get());
    // The quarter keeps its own range from 0 to 1; the new parts lie before and after it in u and
    // before it in v.
    EXPECT_EQ(longer.domain().u, (Interval{-1, 2}));
    EXPECT_EQ(longer.domain().v, (Interval{-0.5, 1}));
    EXPECT_LT(deviation(quarter, longer), 1e-13);
    EXPECT_NEAR(norm(longer.point({1.9, 0})), 2, 1e-13);
    for (int i = 0; i < longer.u.count(); ++i) EXPECT_GT(longer.weight(i, 0), 0);
}

TEST(CoonsPatch, OrientsItsSides) {
    const Surface patch = restricted(torus(3, 1), {{0, 1}, {0, 1}});
    const auto side = [&](int which, bool turned) {
        return record(turned ? reversed(sideCurve(patch, which)) : sideCurve(patch, which));
    };
    // The side records are temporaries that end with this statement, so filled must hold data of
    // its own. Two sides go in turned round, yet the result has to run in the patch's directions
    // on all four.
    const Owned<nk_surface> filled(nk_srf_4bs(side(NK_SIDE_VMIN, true).get(), side(NK_SIDE_VMAX, false).get(),
                                              side(NK_SIDE_UMAX, false).get(), side(NK_SIDE_UMIN, true).get()));
    ASSERT_TRUE(filled);
    for (const int which : {0, 1, 2, 3})
        EXPECT_LT(deviation(sideCurve(patch, which), sideCurve(flatten(filled.get()), which)), 1e-12);
}

}  // namespace
