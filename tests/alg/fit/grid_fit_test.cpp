/*
 * Checks fitting surfaces to grids of points: how a grid is sampled and extended, how a direct fit
 * keeps corners or chosen control lines, and how the tolerance-driven fit refines its knots. The
 * fits mostly sample a rough surface and expect its control points back, which works because the
 * fitted surface has, or can reach, the same knots.
 */
#include "fit_samples.h"

namespace {

TnubSurface roughSurface() {
    const TnubSurface surface = flatSurface(4);
    // Four cubic spans give 7 by 7 control points. The heights cycle through 0, 1 and 2, for
    // example (1 + 1 + 2) % 3 = 1 at (1, 1), so the surface differs clearly from the flat one.
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i) surface.cvs().realPoint(i, j)[2] = (i * j + i + 2 * j) % 3;
    return surface;
}

}  // namespace

TEST(Grid, SamplesSpansAndGrowsOnTheSurfaceItIsGiven) {
    const TnubSurface repeatedKnot(3, 4, DoubleVec{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, 2, DoubleVec{0, 0, 1, 1}, 0, 0);
    // The double knot at 1 must not yield a sample twice.
    EXPECT_EQ(Tgrid::samplePerSpanU(2, repeatedKnot), (DoubleVec{0, 0.5, 1, 1.5, 2}));

    TnubSurface flat = flatSurface();
    TbaseReporter reporter;
    const TnubSurface rough = roughSurface();
    Tgrid grid;
    // The source is flat, but the calls below pass `rough`, so flat heights in the grid would show
    // up in the comparison.
    grid = TsurfaceFitGridTolerance(flat, reporter, 0);
    ASSERT_EQ(grid.makeGrid(2, 0, rough), 1);
    EXPECT_EQ(grid.addGridRows({0.3, 0.1}, rough), 1);
    EXPECT_EQ(grid.addGridCol(0.7, rough), 1);
    // New parameters are appended in the order given, not sorted in.
    EXPECT_EQ(grid.pU(), (DoubleVec{0, 0.5, 1, 0.3, 0.1}));
    TtupleMatrix expected(3, 5, 3);
    ASSERT_EQ(grid.evaluate(rough, &expected), 1);
    EXPECT_TRUE(isNear(grid.points().flat(), expected.flat()));
}

TEST(GridFit, HoldsCornersAndKeptLines) {
    const TnubSurface rough = roughSurface();
    TsurfaceFitGrid fitter;
    fitter.makeGridSpans(3, 3, rough);

    TnubSurface surface = rough;
    surface.cvs().component(2).block(1, 0, 5, 6).fill(9);
    EXPECT_EQ(fitter.fit(surface, IntVec{0, 6}, IntVec{6}, 1), 2);
    EXPECT_TRUE(isNear(surface.cvs().flat(), rough.cvs().flat()));

    surface = flatSurface();
    TtupleMatrix corners(3, 2, 2);
    corners.flat() = DoubleVec::sequence(12);
    EXPECT_EQ(fitter.fit(surface, corners, 1), 2);
    EXPECT_EQ(surface.cvs().realPoint(0, 3), corners.realPoint(0, 1));

    // Twenty spans need 23 control points each way, more than this grid's samples can determine.
    // The fit returns 0 and leaves the surface as it was.
    TnubSurface tooFine = flatSurface(20);
    EXPECT_EQ(fitter.fit(tooFine, corners, 1), 0);
    EXPECT_EQ(tooFine.cvs().flat(), flatSurface(20).cvs().flat());
}

TEST(GridFit, RecoversAPeriodicSurface) {
    const TnubSurfaceBasis basis(7, 7, 4, 4, 1, 1);
    const TnubSurface source(basis, roughSurface().cvs());
    TsurfaceFitGrid fitter;
    fitter.makeGridSpans(2, 3, source);
    TnubSurface surface(3, basis);
    // The empty matrix means that no corners are held.
    EXPECT_EQ(fitter.fit(surface, TtupleMatrix(), 1), 2);
    EXPECT_TRUE(isNear(surface.cvs().flat(), source.cvs().flat()));
}

TEST(GridToleranceFit, RefinesUntilItHasTheSourcesKnots) {
    struct Reporter : TbaseReporter {
        void iterationReport(int, double, double) override {
            // The driver is handed this same surface to fit, so its size can be read while the fit
            // runs. Nothing clears `sizes` between fits.
            sizes.insert(sizes.end(), {surface.uDimension(), surface.vDimension()});
        }
        TnubSurface surface = flatSurface();
        std::vector<int> sizes;
    } reporter;
    TnubSurface source = roughSurface();
    TsurfaceFitGridTolerance driver(source, reporter, 0);
    driver.tolerance() = 1e-6;
    EXPECT_EQ(driver.singleFullFit(reporter.surface, 4, 4, 1, 1e-6), 3);
    EXPECT_EQ(driver.fullFit(reporter.surface, 4, 4, 1, 1, 0, 1e-6), 3);

    // Both fits above end with 3; with room for 20 control points each way the same call ends with
    // 2.
    driver.maximalDimensionU() = driver.maximalDimensionV() = 20;
    EXPECT_EQ(driver.fullFit(reporter.surface, 4, 4, 1, 1, 0, 1e-6), 2);
    // Pairs of u and v sizes: v grows first, then u, from 4 by 4 through 5 by 5 to the 7 by 7 of
    // the source.
    EXPECT_EQ(reporter.sizes, (std::vector{4, 4, 4, 5, 5, 5, 5, 7, 7, 7}));
    EXPECT_TRUE(isNear(reporter.surface.cvs().flat(), source.cvs().flat(), 1e-9));
}

TEST(GridToleranceFit, SeesOneBadCellBesideARowOfSmallErrors) {
    struct Driver : TsurfaceFitGridTolerance {
        using TsurfaceFitGridTolerance::nextSpanIntervalMax;
        using TsurfaceFitGridTolerance::nextSpanIntervalMaxTol;
        using TsurfaceFitGridTolerance::TsurfaceFitGridTolerance;
    };
    TnubSurface flat = flatSurface(2);
    TbaseReporter reporter;
    Driver driver(flat, reporter, 0);
    driver.setGrid({0.25, 0.75}, {0.25, 0.75}, flat);
    // Overwrites the sampled heights; the surface is at 0, so these are the errors. The first u
    // row is larger in sum, 0.018 against 0.012, yet the single worst cell is in row 1 and has to
    // win.
    driver.points().component(2) = DoubleGenMat::fromRows({{0.009, 0.009}, {0.012, 0}});
    EXPECT_TRUE(isNear(driver.nextSpanIntervalMax(flat, 1, 0).col(0), {0.012, 1}));
    EXPECT_TRUE(isNear(driver.nextSpanIntervalMaxTol(flat, 1, 0).col(0), {0.012, 1}));
}
