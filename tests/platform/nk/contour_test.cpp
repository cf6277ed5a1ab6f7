/*
 * Cuts surfaces with planes and maps parameter curves onto a surface, then compares the results
 * with known lengths, crossings and kinks. The cuts that should succeed go through section, which
 * holds sampled points of each curve against the plane and the surface. Stray points are caught
 * there, while the lengths, the counts and the grid of signs find pieces that are missing, doubled
 * or wrongly joined.
 */
#include "NurbsFixtures.h"

#include <nk/ArcLength.h>
#include <nk/closest.h>
#include <nk/contour.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <nk/ring.h>

#include <gmock/gmock.h>

using namespace nk;
using namespace fixtures;

namespace {

constexpr double kTolerance = 1e-5;

/// The section's curves, each checked to lie on the plane and on the surface.
std::vector<Spline> section(const Surface& surface, const Vec3& point, const Vec3& normal) {
    double p[3];
    double n[3];
    point.store(p);
    normal.store(n);
    // Starts at -1, so the call must write 0 itself to count as a success.
    int error = -1;
    const Owned<nk_crvs_list> list(nk_srf_contour(record(surface).get(), p, n, kTolerance, &error));
    EXPECT_EQ(error, 0);
    const SurfaceProjector projector(surface);
    std::vector<Spline> curves;
    // A cut without curves may give no list at all.
    for (const nk_crvs* entry : ring(list ? list->first : nullptr)) {
        const Spline& curve = curves.emplace_back(flatten(entry->curve->first));
        double worst = 0;
        for (int k = 0; k <= 40; ++k) {
            const Vec3 at = curve.point(curve.domain().at(k / 40.0));
            // Normals such as (1, 2, 2) are not of unit length; used as they are, they would make
            // this distance three times too large.
            worst = std::max({worst, std::abs(dot(at - point, normalized(normal))), projector.closest(at).distance});
        }
        EXPECT_LE(worst, kTolerance);
    }
    return curves;
}

double lengthOf(const std::vector<Spline>& curves) {
    double total = 0;
    for (const Spline& curve : curves) total += ArcLength(curve).total();
    return total;
}

/// The graph over [-1, 1]^2 of the biquadratic xx x^2 + xy x y + yy y^2.
Surface quadric(double xx, double xy, double yy) {
    // Control values over [-1, 1]: -1, 0, 1 give x, and 1, -1, 1 give x squared, which at the
    // middle is 1/4 - 1/2 + 1/4 = 0.
    const double line[] = {-1, 0, 1};
    const double square[] = {1, -1, 1};
    std::vector<Vec3> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            points.push_back({line[i], line[j], xx * square[i] + xy * line[i] * line[j] + yy * square[j]});
    return Surface(Basis::bezier(2), Basis::bezier(2), points);
}

}  // namespace

TEST(Contour, GivesEachCurveOnceAtSeamsPolesAndTangencies) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const Vec3 far{1e5, -2e5, 3e5};
    const double turn = 2 * kPi;
    // The length is a total, so a curve found twice, say on both sides of a seam, doubles it,
    // while a single point counts 0. In the case of one pole the centre is 4/3 from the plane,
    // which leaves a circle of radius 2 sqrt(5) / 3. The tilted plane through the torus gives two
    // circles of radius 3. The last quadric is (x - 2y)^2, which touches its plane along a line of
    // length sqrt(5).
    const struct {
        const char* what;
        Surface surface;
        Vec3 point, normal;
        double length;
    } cases[] = {
        {"equator on a knot line", sphere(2), {}, z, 2 * turn},
        {"seam and both poles", sphere(2), {}, y, 2 * turn},
        {"both poles", sphere(2), {}, {1, 2, 0}, 2 * turn},
        {"beside the seam and the poles", sphere(2), {0, 1e-5, 0}, y, 2 * turn},
        {"beside the poles", sphere(2), {3e-6, 0, 0}, {1, 2, 0}, 2 * turn},
        {"one pole", sphere(2), 2 * z, {1, 2, 2}, 2 * turn * std::sqrt(5) / 3},
        {"touching a pole", sphere(2), 2 * z, z, 0},
        {"touching a point", sphere(3), {1, 2, 2}, {1, 2, 2}, 0},
        {"a small loop", sphere(3), 0.9999 * Vec3{1, 2, 2}, {1, 2, 2}, 3 * turn * std::sqrt(1 - 0.9999 * 0.9999)},
        {"far away", sphere(2, far), far, {1, 2, 3}, 2 * turn},
        {"far away, through the seam", sphere(2, far), far, y, 2 * turn},
        {"touching a seam", cylinder(1, 3), x, x, 3},
        {"touching inside a span", cylinder(5, 3), {3, 4, 0}, {3, 4, 0}, 3},
        {"a side", cylinder(1, 3), 3 * z, z, turn},
        {"touching a circle", torus(3, 1), z, z, 3 * turn},
        {"a seam and a knot line", torus(3, 1), {}, z, 6 * turn},
        {"two circles that cross", torus(3, 1), {}, {0.6, 0.8, std::sqrt(8)}, 6 * turn},
        {"lying in the plane", plane(), {}, z, 0},
        {"a saddle along the parameters", quadric(0, 1, 0), {}, z, 4},
        {"a saddle across them", quadric(1, 0, -1), {}, z, 4 * std::sqrt(2)},
        {"touching across the parameters", quadric(1, -4, 4), {}, z, std::sqrt(5)},
        {"missing", wave(4), 5 * z, z, 0},
    };
    for (const auto& [what, surface, point, normal, length] : cases) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(lengthOf(section(surface, point, normal)), length, 20 * kTolerance);
    }
}

TEST(Contour, FindsEveryBranchThatAGridOfSignsShows) {
    for (const Surface& surface : {wave(16), wavySurface(3, 7, NK_PERIODIC, true), wavySurface(5, 4)})
        for (int k = 0; k < 4; ++k) {
            const Vec3 point = surface.point(surface.domain().at(0.37, 0.2 + 0.2 * k));
            const Vec3 normal = normalized({0.02 * k * k, -0.01 * k, 1});
            const std::vector<Spline> curves = section(surface, point, normal);
            constexpr int kSteps = 40;
            // Walks 41 lines of constant v in 40 steps each and refines the steps whose ends lie
            // on different sides of the plane. A step with two crossings shows no change and is
            // passed over.
            for (int j = 0; j <= kSteps; ++j)
                for (int i = 0; i < kSteps; ++i) {
                    const auto at = [&](double s) {
                        return surface.point(surface.domain().at(s / kSteps, 1.0 * j / kSteps));
                    };
                    const auto above = [&](double s) { return dot(at(s) - point, normal) > 0; };
                    Interval bracket{1.0 * i, i + 1.0};
                    if (above(bracket.lo) == above(bracket.hi)) continue;
                    // The end on the same side as the middle moves there, so the crossing stays
                    // between the two.
                    while (bracket.length() > 1e-9)
                        (above(bracket.mid()) == above(bracket.lo) ? bracket.lo : bracket.hi) = bracket.mid();
                    double nearest = kInfinity;
                    for (const Spline& curve : curves)
                        nearest = std::min(nearest, closestPoint(curve, at(bracket.lo)).distance);
                    EXPECT_LE(nearest, kTolerance);
                }
        }
}

TEST(Contour, RunsOnAcrossSpansAndEndsWhereCurvesCross) {
    // The loop stays at x < 0 but runs across several spans, and must still come back as one
    // closed curve without kinks.
    const std::vector<Spline> loop = section(sphere(1), {-0.5, 0, 0}, {1, 0.1, 0.1});
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_TRUE(isNear(loop[0].startPoint(), loop[0].endPoint(), 1e-9));
    EXPECT_TRUE(loop[0].basis.kinks().empty());
    // In both saddles two lines cross, and each is divided at the crossing, which makes four
    // curves.
    EXPECT_EQ(section(quadric(0, 1, 0), {}, {0, 0, 1}).size(), 4u);
    EXPECT_EQ(section(quadric(1, 0, -1), {}, {0, 0, 1}).size(), 4u);
}

TEST(Contour, RefusesWhatItCannotCut) {
    const double zero[3] = {};
    const double up[] = {0, 0, 1};
    int error = 0;
    // A zero normal defines no plane. The code is cleared afterwards, so that the second refusal,
    // of a null input, shows by itself.
    EXPECT_EQ(nk_srf_contour(record(sphere()).get(), zero, zero, 1e-4, &error), nullptr);
    EXPECT_NE(std::exchange(error, 0), 0);
    EXPECT_EQ(nk_srf_contour_2crv(nullptr, zero, up, 1e-4, &error), nullptr);
    EXPECT_NE(error, 0);
}

TEST(CurveOnSurface, KinksWhereTheCurveOrTheSurfaceDoes) {
    // A roof creased along u = 1, and curves that cross the crease smoothly or turn on the flat.
    const Surface roof = extruded(polyline({{-1, -1, 0}, {0, -1, 1}, {1, -1, 0}}), {0, 2, 0});
    // The cases separate the sources of a kink. The first curve is straight in the parameters and
    // bends with the roof, the second turns on a flat side, and the third also has a joint at 1
    // but runs straight through it, so no kink may remain.
    const struct {
        const char* name;
        Spline pcurve;
        std::vector<double> kinks;
    } cases[] = {
        {"across the crease", polyline({{0.2, 0.1, 0}, {1, 0.5, 0}, {1.8, 0.9, 0}}, 2), {1}},
        {"turning on the flat", polyline({{0.1, 0.1, 0}, {0.5, 0.5, 0}, {0.9, 0.1, 0}}, 2), {1}},
        {"straight on the flat", polyline({{0.1, 0.1, 0}, {0.5, 0.3, 0}, {0.9, 0.5, 0}}, 2), {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        int error = -1;
        const Owned<nk_curve> image(
            nk_crv_fit_bs_uv(curveRecord(each.pcurve).get()->first, record(roof).get(), kTolerance, &error));
        ASSERT_EQ(error, 0);
        const Spline curve = flatten(image->first);
        EXPECT_THAT(curve.basis.kinks(), testing::Pointwise(testing::DoubleNear(1e-9), each.kinks));
        for (int k = 0; k <= 64; ++k) {
            const double t = curve.domain().at(k / 64.0);
            EXPECT_TRUE(isNear(curve.point(t), roof.point(each.pcurve.point(t).xy()), kTolerance));
        }
    }
}
