/*
 * Refits spline surfaces after a warp and checks the resulting control nets against nets that are
 * known in advance. A Fit takes a compact surface and a warp, changes the surface in place and
 * reports success; fitted() runs one on a fresh copy, and expectMappedNet() compares the result
 * point by point. The known nets come from affine maps, or from a map whose image stays inside the
 * spline space. Further tests cover smoothing, poles, failures and the sampling helpers.
 */
#include "SurfaceSamples.h"
#include "WarpFixtures.h"

#include <quillory/InsideTensorFit.h>
#include <quillory/OutsideInFit.h>
#include <quillory/Sampler.h>
#include <quillory/TensorFit.h>
#include <quillory/warpUtilities.h>

#include <gmock/gmock.h>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::Basis;
using nk::Direction;
using skLinear::Point;
using skNK::nkCompactSurface;
using skWarp::WarpSequence;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

using Fit = std::function<bool(nkCompactSurface&, WarpSequence&)>;

const Fit kTensor = [](auto& surface, auto& warp) { return TensorFit(surface, warp, 0.1).fit(); };
const Fit kInside = [](auto& surface, auto& warp) { return InsideTensorFit(surface, warp, 0.1, 0, 0).fit(); };
const Fit kOutside = [](auto& surface, auto& warp) { return OutsideInFit(surface, warp, 1, 1, 1).fit(); };
// With a weight of zero the samples alone decide the net, so this fit can reproduce a map that is
// not affine. A positive weight adds a pull that agrees with the samples for an affine map but not
// in general.
const Fit kUndamped = [](auto& surface, auto& warp) { return TensorFit(surface, warp, 0).fit(); };
const Fit kPlain = [](auto& surface, auto& warp) { return OutsideInFit(surface, warp, 0, 0, 0).fit(); };
const Fit kWithDerivatives = [](auto& surface, auto& warp) {
    OutsideInFit fit(surface, warp, 0, 0, 0);
    fit.setDerivativeStages(true, true);
    return fit.fit();
};

// B-spline functions sum to one, so an affine map applied to the control points maps the whole
// surface. That gives an exact expected net on any basis. For example, (1, 2, 4) goes to (10, 0,
// 13).
Point affine(const Point& p) { return {10 + 2 * p[0] - p[1], p[0] + 0.5 * p[2] - 3, p[1] + p[2] + 7}; }
Point parabolic(const Point& p) { return {p[0], p[1], p[2] + p[0] * p[0]}; }
// Sines and cosines are not piecewise polynomials, so no net reproduces this map exactly. Tests
// that use it compare one fit with another, or look at single control points or the warped net.
Point rippled(const Point& p) { return {p[0] + 0.2 * std::sin(p[1]), p[1], p[2] + std::cos(p[0] + p[1])}; }

nk::Vec3 mapped(const PointMap& map, const nk::Vec3& p) { return nk::Vec3::load(map({p.x, p.y, p.z}).data()); }

nk::Surface fitted(const Fit& fit, const nk::Surface& original, const PointMap& map) {
    nkCompactSurface surface(original);
    WarpSequence warp = warpOf(map);
    // A fatal assertion needs a function that returns void, so a failed fit is recorded here and
    // the surface is still returned.
    EXPECT_TRUE(fit(surface, warp));
    return surface.value();
}

// Copies bases, forms and control points but no weights. The outside-in fit returns weights of 1,
// so a net with other weights would not describe the same surface before and after it.
nk::Surface polynomial(const nk::Surface& surface) {
    nk::Surface result(surface.u, surface.v, 3);
    result.formU = surface.formU;
    result.formV = surface.formV;
    for (int j = 0; j < surface.v.count(); ++j)
        for (int i = 0; i < surface.u.count(); ++i) result.setCv(i, j, surface.cv(i, j));
    return result;
}

/// The point (u, v, 0) over [0, 2] x [0, 3].
nk::Surface flatBicubic() {
    nk::Surface surface(Basis::uniform(3, 3, {0, 2}), Basis::uniform(3, 2, {0, 3}), 3);
    // Control points placed at the Greville abscissae make a B-spline reproduce its own parameter,
    // which is why this net evaluates to exactly (u, v).
    for (int j = 0; j < surface.v.count(); ++j)
        for (int i = 0; i < surface.u.count(); ++i)
            surface.setCv(i, j, {surface.u.greville(i), surface.v.greville(j), 0});
    return surface;
}

void expectMappedNet(const nk::Surface& actual, const nk::Surface& original, const PointMap& map, double tolerance) {
    for (int j = 0; j < original.v.count(); ++j)
        for (int i = 0; i < original.u.count(); ++i)
            ASSERT_TRUE(isNear(actual.cv(i, j), mapped(map, original.cv(i, j)), tolerance)) << i << ", " << j;
}

const Basis kOpen = Basis::clamped(3, std::vector<double>{0, 0.7, 1, 2.5});
const Basis kPeriodic = periodic(3, {0, 1, 1.5, 3, 4, 5});

TEST(Sampler, FindsTheLeastCountThatServesEveryFunction) {
    // An open direction gets perSpan samples in each span plus the end, so 5 on one span gives 6
    // values. The periodic case leaves out 4, which is the same point as 0. In the last case the
    // degree is 1 and the knot 1 occurs three times, so one function has no support and no count
    // can serve it: the result is 0 with no samples.
    const struct {
        Basis basis;
        int form;
        int perSpan;
        std::vector<double> samples;
    } cases[] = {{Basis::bezier(3), NK_OPEN, 5, {0, 0.2, 0.4, 0.6, 0.8, 1}},
                 {Basis::bezier(1), NK_OPEN, 3, {0, 1.0 / 3, 2.0 / 3, 1}},
                 {{2, {0, 0, 0, 3, 3, 6, 6, 6}}, NK_OPEN, 3, {0, 1, 2, 3, 4, 5, 6}},
                 {periodic(3, {0, 1, 2, 4}), NK_PERIODIC, 1, {0, 1, 2}},
                 {{1, {0, 0, 1, 1, 1, 2, 2}}, NK_OPEN, 0, {}}};
    for (const auto& [basis, form, perSpan, expected] : cases) {
        // The stale 9 shows that the output is replaced and not appended to.
        std::vector<double> samples{9};
        nkCompactSurface unused;
        EXPECT_EQ(Sampler(unused).generateSampling(basis.knots, basis.degree, form, basis.spans(), samples), perSpan);
        EXPECT_THAT(samples, Pointwise(DoubleNear(1e-15), expected));
    }
}

TEST(Sampler, PairsFixedCountsWithUOutermost) {
    nkCompactSurface surface(bumpy(Basis::uniform(3, 2, {0, 2}), Basis::bezier(2, {0, 3})));
    sk::vector<skLinear::Point2> pairs;
    Sampler(surface).generateSampling(pairs, 2, 3);
    // Two samples on each of two u spans plus the end make 5, and three on the one v span plus the
    // end make 4, hence 20 pairs. Index 6 is 1 * 4 + 2, the second u (0.5) with the third v (2).
    ASSERT_EQ(pairs.size(), 20u);
    EXPECT_EQ(pairs[6], skLinear::Point2(0.5, 2));
    // With no samples per span only the closing end of each direction is left.
    Sampler(surface).generateSampling(pairs, 0, 0);
    EXPECT_THAT(pairs, ElementsAre(skLinear::Point2(2, 3)));
}

TEST(WarpRefit, AnAffineWarpMapsTheControlPoints) {
    // The ends are not repeated here, so the surface does not pass through its outer control
    // points. The domain is [0, 4], between the fourth knot from either end.
    const Basis unclamped{3, {-3, -2.5, -1, 0, 1, 2, 4, 5, 6, 8}};
    const std::pair<Basis, Basis> bases[] = {{kOpen, kOpen},
                                             {kOpen, kPeriodic},
                                             {kPeriodic, kPeriodic},
                                             {kOpen, unclamped},
                                             {periodic(3, {0, 0, 1, 2, 3, 4}), kOpen}};
    for (const auto& [u, v] : bases) {
        const nk::Surface original = polynomial(bumpy(u, v));
        for (const Fit& fit : {kTensor, kInside, kOutside})
            expectMappedNet(fitted(fit, original, affine), original, affine, 1e-8);
    }
    expectMappedNet(fitted(kPlain, bowl(9), affine), bowl(9), affine, 1e-8);
    expectMappedNet(fitted(kUndamped, bowl(9), affine), bowl(9), affine, 1e-7);
}

TEST(WarpRefit, AWarpWithinTheSplineSpaceIsExact) {
    // The parabola adds u * u to z, which a cubic basis represents exactly, so the true surface is
    // known although the map is not affine. At u = 1.1 the expected z is 1.21. The derivative
    // stages are held to a looser tolerance.
    const std::pair<Fit, double> cases[] = {{kUndamped, 1e-9}, {kPlain, 1e-9}, {kWithDerivatives, 1e-4}};
    for (const auto& [fit, tolerance] : cases) {
        const nk::Surface result = fitted(fit, flatBicubic(), parabolic);
        for (const nk::Vec2 uv : {nk::Vec2{0.13, 0.2}, {1.1, 1.7}, {1.95, 3}})
            EXPECT_TRUE(isNear(result.point(uv), {uv.x, uv.y, uv.x * uv.x}, tolerance));
    }
}

TEST(TensorFit, KeepsWeightsAndItsWeightPullsTowardsTheWarpedNet) {
    for (const nk::Surface& original : {bumpy(kOpen, kPeriodic), sphere(2, {1e4, 0, 0})}) {
        const nk::Surface result = fitted(kTensor, original, affine);
        expectMappedNet(result, original, affine, 1e-8);
        EXPECT_EQ(result.weight(1, 1), original.weight(1, 1));
    }
    // The rippled map cannot be met exactly, so the samples and the weight disagree. At 1e4 the
    // weight wins, and the net lands on the warped control points instead of the best fit to the
    // samples.
    const Fit stiff = [](auto& surface, auto& warp) { return TensorFit(surface, warp, 1e4).fit(); };
    expectMappedNet(fitted(stiff, flatBicubic(), rippled), flatBicubic(), rippled, 1e-7);
}

TEST(InsideTensorFit, TakesItsBoundaryFromTheOutsideInFit) {
    const Fit boundary = [](auto& surface, auto& warp) {
        return OutsideInFit(surface, warp, 0.1, 0, 0).fitBoundaryOnly();
    };
    // Only v is open here, so the boundary is the first and last row of the net. The equality is
    // exact: those rows must be the very numbers of the boundary fit, and the others those of the
    // tensor fit.
    nk::Surface original = polynomial(bumpy(kPeriodic, kOpen));
    const nk::Surface inside = fitted(kInside, original, rippled);
    const nk::Surface tensor = fitted(kTensor, original, rippled);
    const nk::Surface rim = fitted(boundary, original, rippled);
    for (int j = 0; j < kOpen.count(); ++j)
        for (int i = 0; i < kPeriodic.count(); ++i)
            EXPECT_EQ(inside.cv(i, j), (j == 0 || j == kOpen.count() - 1 ? rim : tensor).cv(i, j));

    // The full outside-in fit refuses this cylinder, as the failure cases show, yet the inside fit
    // succeeds and equals the tensor fit in each coefficient.
    EXPECT_EQ(fitted(kInside, cylinder(), rippled).coefs, fitted(kTensor, cylinder(), rippled).coefs);
}

TEST(OutsideInFit, KeepsPolesTogetherAndDropsWeights) {
    nk::Surface twoPoles = polynomial(bumpy(kOpen, kOpen));
    nk::Surface cone = bumpy(kOpen, kPeriodic);
    // Collapses the whole side u = 0 and the whole side at the end of v onto one point. The two
    // sides share a corner, so they need the same position.
    for (int k = 0; k < kOpen.count(); ++k) {
        twoPoles.setCv(0, k, {0, 5, 1});
        twoPoles.setCv(k, kOpen.count() - 1, {0, 5, 1});
    }
    for (int j = 0; j < kPeriodic.count(); ++j) cone.setCv(0, j, {-1, 2, 0});
    for (const nk::Surface& original : {twoPoles, cone}) {
        const nk::Surface result = fitted(kOutside, original, rippled);
        for (int j = 0; j < original.v.count(); ++j) {
            // A pole has to land on the image of its own point, and the collapsed side must stay
            // together to 1e-12, far closer than the fit tolerance. Otherwise the surface would
            // open there.
            EXPECT_TRUE(isNear(result.cv(0, j), mapped(rippled, original.cv(0, 0)), 1e-12));
            EXPECT_EQ(result.weight(1, j), 1);
        }
        expectMappedNet(fitted(kOutside, original, affine), original, affine, 1e-8);
    }
}

TEST(OutsideInFit, SmoothsByItsWeightsAndSurvivesCoincidentNeighbours) {
    nk::Surface original = polynomial(bumpy(kOpen, kOpen));
    const Fit stiff = [](auto& surface, auto& warp) { return OutsideInFit(surface, warp, 1e3, 1e3, 0).fit(); };
    const nk::Surface smooth = fitted(stiff, original, [](const Point& p) { return p; });
    // A vanishing cross product means that control points 0, 2 and 5 of the first row are in line,
    // so the heavy weights have straightened that edge even though the warp is the identity.
    EXPECT_LT(norm(cross(smooth.cv(2, 0) - smooth.cv(0, 0), smooth.cv(5, 0) - smooth.cv(0, 0))), 1e-3);
    // The mixed difference of one cell of the net, which is zero for a parallelogram. The check
    // below asks that its own mixed difference over four neighbouring cells vanishes, not that the
    // twist itself does.
    const auto twist = [&](int i, int j) {
        return smooth.cv(i, j) - smooth.cv(i + 1, j) + smooth.cv(i + 1, j + 1) - smooth.cv(i, j + 1);
    };
    EXPECT_TRUE(isNear(twist(1, 1) + twist(2, 2), twist(1, 2) + twist(2, 1), 1e-3));

    // Points 1 and 3 of the row now coincide, so the chord across point 2 has no length. The fit
    // must still give the exact affine net.
    original.setCv(3, 0, original.cv(1, 0));
    expectMappedNet(fitted(kOutside, original, affine), original, affine, 1e-8);
}

TEST(WarpRefit, AFailureLeavesTheSurfaceAsItWas) {
    // Gives NaN within 0.6 of the middle of flatBicubic(), while the outer edge maps normally, so
    // the failure arises from inner samples.
    const PointMap holed = [](const Point& p) {
        return distance(p, Point(1, 1.5, 0)) < 0.6 ? Point(NAN, 0, 0) : affine(p);
    };
    const nk::Surface emptySupport = polynomial(bumpy({1, {0, 0, 1, 1, 1, 2, 2}}, kOpen));
    // The cases cover NaN samples, a function without support, unsuitable bases and an empty
    // surface. On a uniform periodic quadratic, the point at a knot is the mean of two control
    // points. With four spans an alternating net is therefore zero at each knot, and without
    // damping samples taken there cannot settle it.
    const struct {
        Fit fit;
        nk::Surface original;
        PointMap map;
    } cases[] = {{kTensor, flatBicubic(), holed},
                 {kInside, flatBicubic(), holed},
                 {kOutside, flatBicubic(), holed},
                 {kInside, emptySupport, affine},
                 {kUndamped, bumpy(periodic(2, {0, 1, 2, 3, 4})), affine},
                 {kUndamped, polynomial(bumpy(Basis::bezier(17), Basis::bezier(17))), rippled},
                 {kOutside, cylinder(), affine},
                 {kInside, {}, affine}};
    for (const auto& [fit, original, map] : cases) {
        nkCompactSurface surface(original);
        // Taken after the conversion to the compact form, so the comparison sees only what the fit
        // itself changed.
        const std::vector<double> before = surface.value().coefs;
        WarpSequence warp = warpOf(map);
        EXPECT_FALSE(fit(surface, warp));
        EXPECT_EQ(surface.value().coefs, before);
    }
}

// An explicit instantiation may name a private member.
void describe(const OutsideInFit& fit);
// Instantiating the template defines the friend function, and the earlier declaration makes it
// callable by name. A second instantiation with another member would define describe() twice.
template <auto print>
struct Debugger {
    friend void describe(const OutsideInFit& fit) { (fit.*print)(); }
};
template struct Debugger<&OutsideInFit::printSurfaceInfo>;

TEST(OutsideInFit, DescribesItsSurface) {
    nkCompactSurface surface(bowl(3));
    WarpSequence identity;
    testing::internal::CaptureStdout();
    describe(OutsideInFit(surface, identity, 0, 0, 0));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "nkCompactSurface\nuKnots: 0 0 0 *0 *1 *1 *1 1 \nu Domain:0 1\nvKnots: 0 0 0 *0 *1 *1 *1 1 \nv Domain:0 1\n"
        "m_formu=0,m_formv=0\nm_poleu=0,m_polev=0\nm_dim=3\nm_dimh=3\nm_rat=0\nm_degu=3,m_degv=3\n"
        "m_spanu=1,m_spanv=1\nuNumCVs=4\nvNumCVs=4\nnCV=16\nnBoundaryUnknowns=8\nnBoundarySpecs=20\n");
}

TEST(WarpUtilities, SampleByArcLength) {
    // The speed varies: x = t + 3 * t * t, so the middle parameter gives 1.25 while the middle by
    // length is 2. Equal steps in the parameter would fail these cases.
    const auto line = record(bezier({{0, 0, 0}, {0.5, 0, 0}, {4, 0, 0}}));
    const struct {
        // Without the end, the length is divided by the count and not by one less: 4 / 5 = 0.8. A
        // count of 0 with the end included yields the single middle point.
        int count;
        bool includeEnd, reverse;
        std::vector<double> xs;
    } cases[] = {{5, true, false, {0, 1, 2, 3, 4}},
                 {5, false, false, {0, 0.8, 1.6, 2.4, 3.2}},
                 {2, false, true, {4, 2}},
                 {0, true, false, {2}}};
    for (const auto& [count, includeEnd, reverse, expected] : cases) {
        std::vector<Point> points;
        ASSERT_TRUE(tesselateSpline(line.get(), points, count, includeEnd, reverse));
        std::vector<double> xs;
        for (const Point& point : points) xs.push_back(point[0]);
        EXPECT_THAT(xs, Pointwise(DoubleNear(1e-8), expected));
    }
    std::vector<Point> round;
    ASSERT_TRUE(tesselateSpline(record(circle(10)).get(), round, 8, false, false));
    // The remainder folds the difference into one turn, because atan2 jumps from pi to -pi halfway
    // round.
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(std::remainder(std::atan2(round.at(k)[1], round.at(k)[0]) - k * nk::kPi / 4, 2 * nk::kPi), 0, 1e-4);
    // The curve has length 4, and 4 * 0.6 = 2.4 gives 3 samples. A null curve gives none, while a
    // negative factor still gives one.
    EXPECT_EQ(warpCalculateNumSamples(line.get(), 0.6), 3);
    EXPECT_EQ(warpCalculateNumSamples(nullptr, 1.0), 0);
    EXPECT_EQ(warpCalculateNumSamples(1.0, -0.5), 1);
}

TEST(WarpUtilities, FindInnerMultipleKnotsOnly) {
    EXPECT_TRUE(curveHasMultiKnots(record(circle()).get()));
    EXPECT_FALSE(curveHasMultiKnots(record(wavyCurve(3, 4)).get()));
    EXPECT_TRUE(surfaceHasMultiKnots(record(nk::transposed(cylinder())).get()));
    EXPECT_FALSE(surfaceHasMultiKnots(record(wave(3)).get()));
}

}  // namespace
