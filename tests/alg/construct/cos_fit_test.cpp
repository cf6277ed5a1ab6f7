/*
 * Fits space curves to curves that lie in the parameters of a surface, and checks the fit against
 * a cylinder on which the exact answer is known. Inputs are held as records whose pointers go to
 * the fitting functions; the spline that comes back is owned by the test, copied and released in
 * adopt. The first tests ask for a tolerance, with single curves and with chains, while the later
 * ones fix degree, spans and pace.
 */
#include "NurbsFixtures.h"
#include "NurbsValidator.h"

#include <nk/ArcLength.h>
#include <nk/closest.h>
#include <nk/primitives.h>
#include <quillory/COSFit.h>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::Vec3;
using Method = COSFittingMethod;
using Segmentation = COSFitSegmentation;

// The temporary owner releases the record at the end of the statement, once flatten has copied it.
// A null fit turns into a spline that is not valid.
nk::Spline adopt(nk_spline* spline) { return nk::flatten(nk::Owned<nk_spline>(spline).get()); }

// The largest radial error over 501 samples. It holds for a radius of 10 about the z axis and a
// parameter from 0 to 1.
double offCylinder(const nk::Spline& spline) {
    double worst = 0;
    for (int i = 0; i <= 500; ++i) worst = std::max(worst, std::abs(norm(spline.point(i / 500.0).xy()) - 10));
    return worst;
}

TEST(COSFit, FollowsADiagonalOfACylinderAndLeavesItsInputs) {
    const auto surface = record(cylinder(10, 20));
    const auto curve = record(nk::line({0, 0, 0}, {3, 1, 0}, {2, 6}, 2));
    const nk::Spline whole = adopt(COSFitDefault(surface.get(), curve.get(), 1e-4, 3, nullptr));
    ASSERT_TRUE(whole.valid());
    EXPECT_EQ(whole.degree(), 3);
    EXPECT_LT(offCylinder(whole), 1e-4);
    // u counts quarter turns, so u = 3 is 270 degrees, at (0, -10), and v = 1 is the full height
    // of 20.
    EXPECT_TRUE(isNear(whole.endPoint(), {0, -10, 20}, 1e-9));

    // The range is a fraction of the curve and not a value in its domain [2, 6]: a third of the
    // way gives u = 1 and v = 1/3, which is (0, 10, 20/3).
    skLinear::Range1d range(1.0 / 3, 2.0 / 3);
    const nk::Spline part = adopt(COSFitDefault(surface.get(), curve.get(), 1e-4, 0, &range));
    EXPECT_TRUE(isNear(part.startPoint(), {0, 10, 20.0 / 3}, 1e-9));
    EXPECT_TRUE(isNear(part.endPoint(), {-10, 0, 40.0 / 3}, 1e-9));
    EXPECT_TRUE(isValid(curve.get()));
    EXPECT_TRUE(isValid(surface.get()));
}

TEST(COSFit, JoinsAChainKeepsItsCornerAndRefusesAGap) {
    const auto surface = record(cylinder(10, 20));
    const auto round = record(nk::line({0, 0, 0}, {1, 0, 0}, {0, 1}, 2));
    // This curve starts at its far end, so the chain joins at (1, 0) only if it is turned round.
    // Its different domain length must not matter either.
    const auto down = record(nk::line({1, 1, 0}, {1, 0, 0}, {0, 5}, 2));
    const auto apart = record(nk::line({2, 0, 0}, {2, 1, 0}, {0, 1}, 2));
    std::vector<nk_surface*> surfaces{surface.get(), surface.get()};
    std::vector<nk_spline*> curves{round.get(), down.get()};
    const nk::Spline fit = adopt(COSFitDefault(surfaces, curves, 1e-4, 5, nullptr));
    ASSERT_TRUE(fit.valid());
    EXPECT_LT(offCylinder(fit), 1e-4);
    // The corner of the chain is at (0, 10, 0), and the fit must pass through it instead of
    // rounding it off.
    EXPECT_LT(closestPoint(fit, {0, 10, 0}).distance, 1e-9);
    EXPECT_TRUE(isNear(fit.endPoint(), {0, 10, 20}, 1e-9));
    const nk::Spline detached =
        adopt(COSFitExplicit(surfaces, curves, 5, 1, Segmentation::kDetach, Method::kChordal, 0, nullptr));
    EXPECT_LT(offCylinder(detached), 1e-3);

    curves[1] = apart.get();
    EXPECT_FALSE(adopt(COSFitDefault(surfaces, curves, 1e-4, 5, nullptr)).valid());
    // Two surfaces with one curve: lists of different length are refused with null.
    curves.pop_back();
    EXPECT_EQ(COSFitDefault(surfaces, curves, 1e-4, 5, nullptr), nullptr);
    EXPECT_EQ(COSFitDefault(surface.get(), nullptr, 1e-4, 5, nullptr), nullptr);
}

TEST(COSFit, ExplicitFitsHaveTheKnotsAndThePaceAskedFor) {
    const auto surface = record(cylinder(10, 20));
    const auto curve = record(bezier({{0, 0, 0}, {0.2, 0.3, 0}, {1, 1, 0}}, 2));
    const auto fit = [&](Segmentation segmentation, Method method, double blend = 0) {
        return adopt(COSFitExplicit(surface.get(), curve.get(), 4, 3, segmentation, method, blend, nullptr));
    };
    const struct {
        Segmentation segmentation;
        int points;
        bool smooth;
    } cases[] = {{Segmentation::kNURBS, 7, true},
                 {Segmentation::kBezier, 13, true},
                 {Segmentation::kBezierNoRefit, 13, true},
                 {Segmentation::kBezierNoAlign, 13, false}};
    // The call asks for degree 4 and 3 spans. A smooth spline then has 4 + 3 = 7 control points,
    // and joined Bezier pieces have 4 * 3 + 1 = 13.
    for (const auto& [segmentation, points, smooth] : cases) {
        const nk::Spline spline = fit(segmentation, Method::kBestFit);
        EXPECT_EQ(spline.count(), points);
        EXPECT_LT(offCylinder(spline), 0.01);
        const double knot = spline.basis.breakpoints()[1];
        // Tangents are compared from both sides of the first inner knot. Without alignment a kink
        // must really be there, since the flag has to match either way.
        EXPECT_EQ(angleBetween(spline.tangent(knot, nk::Limit::FromLeft), spline.tangent(knot)) < 1e-8, smooth);
    }

    const auto halfway = [&](Method method, double blend = 0) {
        const nk::ArcLength length(fit(Segmentation::kNURBS, method, blend));
        return length.lengthAt(0.5) / length.total();
    };
    // Chordal pace reaches half the length at 0.5. The input curve starts slowly and has only come
    // to (0.35, 0.4) by then, which is why following its parameter falls behind.
    EXPECT_NEAR(halfway(Method::kChordal), 0.5, 1e-3);
    EXPECT_LT(halfway(Method::kParameter), 0.45);
    // The equality is exact: blend values this close to 0 or 1 must give the plain method, while
    // 0.5 lies midway between the two.
    EXPECT_EQ(halfway(Method::kBlend, 0.001), halfway(Method::kSurfaceUV));
    EXPECT_EQ(halfway(Method::kBlend, 0.999), halfway(Method::kChordal));
    EXPECT_NEAR(halfway(Method::kBlend, 0.5), (halfway(Method::kSurfaceUV) + 0.5) / 2, 5e-4);
}

TEST(COSFit, NamesOnlyKnownValues) {
    EXPECT_EQ(convertFittingMethodToString(Method::kSurfaceUV), "Surface UV");
    EXPECT_EQ(convertFittingMethodToString(static_cast<Method>(6)), "");
    EXPECT_EQ(convertSegmentationToString(Segmentation::kBezierNoAlign), "Bezier No Align");
    EXPECT_EQ(convertSegmentationToString(static_cast<Segmentation>(-1)), "");
}

}  // namespace
