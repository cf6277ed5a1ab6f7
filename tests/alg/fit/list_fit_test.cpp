/*
 * Checks surface fitting to lists of constraints, first by one least squares solve and then by a
 * driver that adds knots until the errors are small enough. The fixture gives each test a flat
 * surface, a solver, a reporter and both absolute and relative lists. Tests fill the lists, call a
 * fit and check its status as well as the surface. The expected status is 2 for a completed fit, 1
 * for an empty relative list, 0 for a refusal or failure, 3 when the driver gets stuck and 4 when
 * the reporter stops it. The scan tests run the same kind of fit on thousands of points.
 */
#include "fit_samples.h"

#include <random>

namespace {

double smooth(double u, double v) { return u * u * v; }

// A cubic spline in u with a single knot at 0.5, so a bicubic surface can match it exactly only
// once it has that knot.
double kinked(double u, double v) { return std::pow(std::max(u - 0.5, 0.0), 3) * v; }

int prompts = 0;

void countPrompt(const char*, ...) { ++prompts; }

struct ListFit : testing::Test {
    struct Reporter : TbaseReporter {
        void toleranceReport(int, int, double u, double v, double error) override { passes.push_back({u, v, error}); }
        int quit() override { return 1; }
        std::vector<DoubleVec> passes;
    };

    Reporter reporter;
    TlsqSurfaceFit leastSquares{reporter};
    TnubSurface surface = flatSurface();
    // Must be declared before the reference below, which binds to its second list. Whatever a test
    // adds to absolute is therefore also seen by the group fits.
    TgroupConstraintLists absoluteGroup{2, 1};
    TsurfaceConstraintList& absolute = absoluteGroup(1);
    TsurfaceConstraintList relative{0};
};

}  // namespace

TEST_F(ListFit, ReproducesAPolynomialByEveryRoute) {
    addHeights(absolute, 5, smooth);
    const TnubSurface expected = flatSurface();
    // In cubic Bernstein form u * u has the coefficients 0, 0, 1/3, 1 and v has 0, 1/3, 2/3, 1.
    // Taking 1/3 out of each leaves the integers and the division by 9.
    expected.cvs().component(2) = DoubleGenMat(kronecker({0, 1, 2, 3}, {0, 0, 1, 3}) / 9, 4, 4);
    for (const int interleaved : {0, 1}) {
        TnubSurface fitted[] = {fixtures::blankBicubic(), fixtures::blankBicubic(), fixtures::blankBicubic()};
        TconstraintsExtractor extractor;
        extractor.addGr(0, &absoluteGroup);
        extractor.forceDot() = interleaved;
        EXPECT_EQ(leastSquares.fit(&fitted[0], absolute, interleaved), 2);
        EXPECT_EQ(leastSquares.groupFit(&fitted[1], absoluteGroup, interleaved), 2);
        EXPECT_EQ(leastSquares.extractFit(0, &fitted[2], extractor, -1), 2);
        for (const TnubSurface& result : fitted)
            EXPECT_TRUE(isNear(result.cvs().flat(), expected.cvs().flat(), 1e-9)) << interleaved;
    }

    const IntVec rim = expected.boundaryIndices(1);
    const TtupleVector rimPoints(3, rim.length());
    for (int k = 0; k < 3; ++k) rimPoints.component(k) = expected.cvs().tuples().component(k).pick(rim);
    // Two indices do not match a point for each rim index, so the call returns 0. The next call
    // holds the whole rim at its expected place and solves for the rest.
    EXPECT_EQ(leastSquares.partialFit(&surface, absolute, {0, 5}, rimPoints), 0);
    EXPECT_EQ(leastSquares.partialFit(&surface, absolute, rim, rimPoints), 2);
    EXPECT_TRUE(isNear(surface.cvs().flat(), expected.cvs().flat(), 1e-9));
}

TEST_F(ListFit, MakesTheSmallestChangeInRelativeMode) {
    EXPECT_EQ(leastSquares.fit(&surface, relative, 0), 1);
    relative.addConstraint(position({0.5, 0.5, 1}, 0.5, 0.5, {0.5, 0.5, 0}));
    EXPECT_EQ(leastSquares.fit(&surface, relative, 0), 2);
    // At the middle the weights are w = (1, 3, 3, 1) x (1, 3, 3, 1) / 64. The smallest change with
    // w * x = 1 is w / |w|^2, and |w|^2 = 400 / 4096, which makes the factor 64 / 400 = 0.16.
    EXPECT_TRUE(isNear(surface.cvs().component(2).flat(), kronecker({1, 3, 3, 1}, {1, 3, 3, 1}) * 0.16, 1e-9));
}

TEST_F(ListFit, MeetsAWeightedCombinationFromItsOwnOriginal) {
    // Constrains 2 * S(0.9, 0.5) - 2 * S(0.2, 0.5), which is (1.4, 0, 0) on the flat surface, to
    // become (1, 0, 1).
    auto* const difference =
        new TsurfaceConstraintPointPosition({1, 0, 1}, {}, 0, {0.9, 0.2}, {0.5, 0.5}, {2, -2}, 1e-4, 1);
    relative.addConstraint(difference);
    // The constraint was built with an empty original value. A relative fit works from the change
    // against that value, so it has to be computed from the surface first.
    relative.recomputeConstraints(surface);
    EXPECT_EQ(leastSquares.fit(&surface, relative, 0), 2);
    EXPECT_NEAR(difference->absError(surface, nullptr), 0, 1e-9);
}

TEST_F(ListFit, DampsContradictoryConstraintsOnlyInRelativeMode) {
    // Both constraints sit at the same parameters, so their matrix rows are equal while their
    // targets differ by 1e-9.
    for (const double height : {1.0, 1.0 + 1e-9}) {
        relative.addConstraint(position({0.5, 0.5, height}, 0.5, 0.5, {0.5, 0.5, 0}));
        absolute.addConstraint(position({0.5, 0.5, height}, 0.5, 0.5));
    }
    EXPECT_EQ(leastSquares.fit(&surface, absolute, 0), 0);
    EXPECT_EQ(surface.cvs().flat(), flatSurface().cvs().flat());

    // The counter is a global that outlives a test, so it starts again here. The hook is global
    // too and is put back right after the fit.
    prompts = 0;
    const auto previous = std::exchange(TbaseReporter::sPromptNoHist, countPrompt);
    EXPECT_EQ(leastSquares.fit(&surface, relative, 0), 2);
    TbaseReporter::sPromptNoHist = previous;
    EXPECT_EQ(prompts, 1);
    EXPECT_NEAR(surface.evaluate(0.5, 0.5, 0, 0)[2], 1, 1e-5);
}

TEST_F(ListFit, LeavesControlPointsWithoutConstraintsWhereTheyAre) {
    addHeights(absolute, 5, smooth, 0.5);
    TconstraintsExtractor extractor;
    extractor.addSc(0, &absolute);
    TnubSurface fitted[] = {flatSurface(2, 7), flatSurface(2, 7), flatSurface(2, 7)};
    EXPECT_EQ(leastSquares.fit(&fitted[0], absolute, 0), 2);
    EXPECT_EQ(leastSquares.fit(&fitted[1], absolute, 1), 2);
    EXPECT_EQ(leastSquares.extractFit(0, &fitted[2], extractor, -1), 2);
    for (const TnubSurface& result : fitted) {
        // The last control point in u acts only beyond u = 0.5, where no constraint lies. It must
        // keep its height of 7 exactly, whichever route the fit takes.
        EXPECT_EQ(result.cvs().realPoint(4, 4), (DoubleVec{1, 1, 7}));
        EXPECT_NEAR(result.evaluate(0.3, 0.8, 0, 0)[2], smooth(0.3, 0.8), 1e-9);
    }
}

TEST_F(ListFit, TiesTwoSurfacesAndRefusesMixedModes) {
    TnubSurface other = flatSurface();
    TsplineSurface* const surfaces[] = {&surface, &other};
    relative.addConstraint(position({0.5, 0.5, 1}, 0.5, 0.5, {0.5, 0.5, 0}, 1));
    TsurfaceConstraintListDoubleEq tie;
    // Asks for a zero difference between the change at (0.5, 0.5) of the first surface and that at
    // (0.4, 0.6) of the second, so the height of 1 carries over.
    tie.addConstraint(position({0, 0, 0}, 0.5, 0.5, {0, 0, 0}, 1), position({0, 0, 0}, 0.4, 0.6, {0, 0, 0}, 1));
    TconstraintsExtractor extractor;
    extractor.addSc(0, &relative);
    extractor.addDb(0, 1, &tie);
    EXPECT_EQ(leastSquares.extractFit({0, 2}, surfaces, extractor, 0), 0);
    EXPECT_EQ(leastSquares.extractFit({0, 1}, surfaces, extractor, 0), 2);
    EXPECT_NEAR(other.evaluate(0.4, 0.6, 0, 0)[2], 1, 1e-9);
    EXPECT_EQ(other.evaluate(0, 0.6, 0, 0)[2], 0);

    addHeights(absolute, 5, smooth);
    // The extractor now holds a relative list for surface 0 and an absolute one for surface 1, and
    // one solve does not accept both.
    extractor.addSc(1, &absolute);
    EXPECT_EQ(leastSquares.extractFit({0, 1}, surfaces, extractor, 0), 0);
}

TEST_F(ListFit, FindsTheKnotThatMakesTheFitExact) {
    addHeights(absolute, 9, kinked);
    addHeights(relative, 9, kinked);
    reporter.reportsTolerance() = 1;
    for (TsurfaceConstraintList* list : {&absolute, &relative}) {
        surface = flatSurface();
        EXPECT_EQ(TsurfaceFitTolerance(&leastSquares, 10, 10, 1.0).fullFit(&surface, *list, 0), 2);
        // One knot in each direction takes the 4 x 4 control points to 5 x 5.
        EXPECT_EQ(surface.basis().dimension(), 25);
        double worst = 0;
        for (auto* element = list->first(); element; element = element->next())
            worst = std::max(worst, element->constraint(0)->absError(surface, nullptr));
        EXPECT_LT(worst, list->isAbsolute() ? 1e-9 : 1e-6);
    }
    // The absolute list runs first, so the front entry is its first report: the worst error lies
    // at u = 0.5, v = 1.
    EXPECT_TRUE(isNear(reporter.passes.front(), {0.5, 1, 50.7}, 0.05));
}

TEST_F(ListFit, StopsAtItsLimitOrWhenAsked) {
    addHeights(absolute, 9, kinked);
    // A limit of 1 is already below the surface's 4 functions in u, so no knot may go in and the
    // fit ends with 3.
    TsurfaceFitTolerance driver(&leastSquares, 1);
    EXPECT_EQ(driver.groupFit(&surface, absoluteGroup, 0), 3);
    driver.maximalDimensionU() = 10;
    EXPECT_EQ(driver.groupFit({}, &surface, absoluteGroup), 4);
    EXPECT_EQ(driver.mixedFit(&surface, absolute, relative, 0), 0);
    EXPECT_EQ(surface.basis().dimension(), 16);
}

TEST_F(ListFit, NeverCallsADeadEndSuccess) {
    TnubSurface tooShortToSplit = fixtures::blankBicubic(1, 1e-5);
    // Heights 1 and 0 at the same corner cannot both be met, so an error remains, but the only
    // span is too short to take a knot.
    absoluteGroup(0).addConstraint(position({0, 0, 1}, 0, 0));
    absoluteGroup(1).addConstraint(position({0, 0, 0}, 0, 0));
    const TsurfaceFitTolerance driver(&leastSquares, 10, 10, 1.0);
    EXPECT_TRUE(driver.nextKnot(tooShortToSplit, absoluteGroup, 0).empty());

    // The worst constraint lies outside the range, so no knot can go in.
    relative.addConstraint(position({0.5, 0.5, 1}, 0.5, 0.5, {0.5, 0.5, 0}));
    relative.addConstraint(position({0, 0, 99}, 2, 2, {2, 2, 0}));
    EXPECT_EQ(driver.fullFit(&surface, relative, 0), 3);
    EXPECT_NEAR(surface.evaluate(0.5, 0.5, 0, 0)[2], 1, 1e-9);
}

TEST_F(ListFit, DoesNotTakeAnUnmeasurableErrorForASmallOne) {
    addHeights(absolute, 5, smooth);
    TsurfaceConstraintList measured(1);
    // The error against this target is NaN, which compares false with every bound. It must count
    // as not met.
    measured.addConstraint(position({0.5, 0.5, NAN}, 0.5, 0.5));
    EXPECT_EQ(TsurfaceFitTolerance(&leastSquares, 5, 5, 1.0).mixedFit(&surface, absolute, measured, 0), 3);
}

TEST(ScanFit, BringsEveryPointWithinTolerance) {
    fixtures::Scan scan(5000, 1e-3);
    TnubSurface surface = fixtures::blankBicubic(1, 10);
    EXPECT_EQ(scan.fit(surface), 2);
    EXPECT_LT(scan.worstDistance(surface), 1e-3);
}

TEST(ScanFit, FailsCleanlyOnRandomPointsFromOneSpanButNotFromEvenKnots) {
    fixtures::Scan scan(0, 1e-3);
    std::mt19937 random(12);
    for (int k = 0; k < 5000; ++k) {
        // Scales a 32-bit number to the range 0 to 10. Drawing x in its own statement fixes the
        // order of the two draws, which would be unspecified between arguments of one call.
        const double x = std::ldexp(10.0 * random(), -32);
        scan.add(x, std::ldexp(10.0 * random(), -32), 1e-3);
    }
    TnubSurface surface = fixtures::blankBicubic(1, 10);
    EXPECT_EQ(scan.fit(surface), 0);
    EXPECT_LT(scan.worstDistance(surface), 0.05);

    surface = fixtures::blankBicubic(16, 10);
    EXPECT_EQ(scan.fit(surface), 2);
    EXPECT_LT(scan.worstDistance(surface), 1e-3);
}

TEST_F(ListFit, WritesEachConstraintsRowWhereItWouldAlone) {
    // Enough rows to cross the blocks in which the list gathers them, and constraints that fail on either side of
    // a block's end, whose rows the next constraint takes.
    const TnubSurface surface = fixtures::blankBicubic(3, 1);
    const TsurfaceBasis& basis = surface.basis();
    TsurfaceConstraintList list(1);
    for (int k = 0; k < 150; ++k) {
        const bool outside = k == 63 || k == 64 || k == 85 || k == 86 || k == 130;
        const double u = outside ? 1.5 : std::fmod(0.37 * k, 1.0), v = std::fmod(0.61 * k + 0.2, 1.0);
        list.addConstraint(position({u, v, std::sin(3 * u + v)}, u, v));
    }
    ASSERT_EQ(list.computeEquations(basis), 150);

    DoubleGenMat lhs(150, basis.dimension());
    TtupleVector rhs(3, 150);
    int row = 0;
    // Each call returns the number of rows it wrote, 0 for the five constraints at u = 1.5, so the
    // next one reuses the row. That leaves 145 rows, although computeEquations returns 150.
    for (const auto* element = list.first(); element; element = element->next())
        row += element->constraint(0)->constraint(basis, row, &lhs, &rhs);
    for (int i = row; i < 150; ++i) lhs.row(i).fill(0);
    EXPECT_EQ(row, 145);
    EXPECT_EQ(list.lhs().flat(), lhs.flat());
    EXPECT_EQ(list.rhs().flat().slice(0, 3 * row), rhs.flat().slice(0, 3 * row));
}
