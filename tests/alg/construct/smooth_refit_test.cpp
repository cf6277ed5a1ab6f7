#include <nk/faces.h>
#include <quillory/FitScan.h>
#include <quillory/ZRTMeshSelector.h>
#include <quillory/ZRTRefitSurfaces.h>
#include <quillory/ZRTSmoothCurve.h>
#include <quillory/ZRTSmoothSurface.h>
#include <quillory/ZRTSurfaceMeshApprox.h>
#include <strata/MeshCache.h>
#include <strata/MeshCoord.h>
#include <strata/TotDataTree.h>

#include "meshes.h"
#include "modelling_fixtures.h"

namespace {

using namespace fixtures;
using namespace skVek;
using nk::Vec3;
using skLinear::Point;

double bendingOf(const SurfaceHandle& handle) {
    const nk::Surface surface = nk::flatten(handle.get());
    double energy = 0;
    for (int i = 0; i < 900; ++i) {
        const nk::SurfacePoint at = surface.evaluate(surface.domain().at((i % 30 + 0.5) / 30, (i / 30 + 0.5) / 30), 2);
        energy += squaredNorm(at.duu) + 2 * squaredNorm(at.duv) + squaredNorm(at.dvv);
    }
    return energy;
}

TEST(SmoothSurface, LowersBendingAndHoldsTheBorder) {
    nk::Surface noisy = wave(8);
    for (std::size_t i = 2; i < noisy.coefs.size(); i += 3)
        noisy.coefs[i] += 0.2 * std::sin(static_cast<double>(i * i));
    const SurfaceHandle input = shared(noisy);
    SurfaceHandle result = input, again, half;
    for (const double weight : {0.01, 0.1, 1.0}) {
        const double before = bendingOf(result);
        ZRTSmoothSurface smoother(input);
        ASSERT_TRUE(smoother.smooth(weight, weight, true, 0, true));
        smoother.getResult(result);
        EXPECT_LT(bendingOf(result), before);
        EXPECT_TRUE(isNear(pointOn(result, 0.3, 1), pointOn(input, 0.3, 1), 1e-12));
        EXPECT_GT(smoother.getResultDeviation(nullptr, nullptr), 0.01);
        ASSERT_TRUE(smoother.modifyEdgeInfluence(0));
        smoother.getResult(again);
        EXPECT_EQ(bendingOf(again), bendingOf(result));
        ASSERT_TRUE(smoother.smooth(weight, weight, false, 0, false));
        smoother.getResult(again);
        EXPECT_LT(bendingOf(again), bendingOf(result));
    }
    ASSERT_TRUE(ZRTSmoothSurface::partialUndo(0.5, input, result, half));
    EXPECT_TRUE(isNear(pointOn(half, 0.4, 0.4), lerp(pointOn(input, 0.4, 0.4), pointOn(result, 0.4, 0.4), 0.5), 1e-12));
    EXPECT_FALSE(ZRTSmoothSurface::partialUndo(0.5, input, shared(plane()), half));
}

TEST(SmoothCurve, KeepsEndsAndSeams) {
    for (const int form : {NK_OPEN, NK_CLOSED, NK_PERIODIC}) {
        const nk::Spline curve = wavyCurve(3, 9, form);
        ZRTSmoothCurve smoother(shared(curve));
        EXPECT_FALSE(smoother.smooth(-1, true));
        ASSERT_TRUE(smoother.smooth(0.1, true));
        const double first = smoother.getResultDeviation(nullptr, nullptr);
        ASSERT_TRUE(smoother.smooth(0.1, true));
        EXPECT_GT(smoother.getResultDeviation(nullptr, nullptr), first);
        SplineHandle handle;
        smoother.getResult(handle);
        const nk::Spline result = nk::flatten(handle.get());
        EXPECT_TRUE(isNear(result.endPoint(), form == NK_OPEN ? curve.endPoint() : result.startPoint(), 1e-9));
    }
}

skGeom::CompactMesh saddle() {
    return meshes::grid(40, 40, [](double u, double v) {
        return Point(3 * u - 0.5, 3 * v - 0.5, 0.1 * (3 * u - 0.5) * (3 * v - 0.5));
    });
}

double offSaddle(const Vec3& q) { return q.z - 0.1 * q.x * q.y; }

TEST(RefitSurfaces, MovesAFaceOntoTheMesh) {
    skGeom::CompactMesh mesh = saddle();
    skGeom::MeshCache cache;
    ZRTRefitSurfaces refit;
    EXPECT_FALSE(refit.run());
    refit.setInputMesh(mesh, cache);
    refit.setInputObjects({{{}, skNK::NKSharedHandle<nk_face>(nk_face_srf(nk::toRecord(plane(2, 2))))}});
    refit.setParameters(4, false, 0);
    for (const bool project : {false, true}) {
        refit.setProjection(project, {0, 0, -1});
        ASSERT_TRUE(refit.run());
        ZRTRefitSurfaces::Objects results;
        refit.getResults(results);
        EXPECT_LT(largest(results.front().first, offSaddle), 1e-3);
        EXPECT_EQ(results.front().first->degreeU, 4);
        EXPECT_EQ(std::abs(pointOn(results.front().first, 1, 1).x - 2) < 1e-6, project);
        EXPECT_LT(largest(nk::flatten(results.front().second->first->first->next->curve).at(0), offSaddle), 2e-3);
    }
}

TEST(SurfaceMeshApprox, FitsTheSelection) {
    skGeom::CompactMesh mesh = saddle(), unselected = saddle();
    skGeom::MeshCache cache;
    ZRTMeshSelector(mesh, cache).select({0, 0.3, 0.3, 0.4}, 60, false);
    ZRTSurfaceMeshApprox approx;
    approx.setInputMesh(mesh, cache, {});
    EXPECT_LT(largest(approx.createSurface(3, 3, false, false, false, 0), offSaddle), 1e-3);
    const SurfaceHandle cornered = approx.createSurface(3, 3, false, true, false, 0);
    EXPECT_LT(largest(cornered, offSaddle), 1e-3);
    EXPECT_NEAR(std::abs(pointOn(cornered, 0, 0).x - 1), 1.5, 1e-3);
    std::vector<sk::Reference<skGeom::Polyline>> borders;
    approx.getSubMeshBoundaries(borders);
    EXPECT_EQ(borders.size(), 1u);

    approx.setInputMesh(unselected, cache, {});
    std::vector<Point> corners;
    EXPECT_FALSE(approx.getCornerPoints(corners));
    EXPECT_FALSE(approx.createSurface(3, 3, false, false, false, 0));
}

TEST(MeshSelector, AddsAndSubtractsFaces) {
    skGeom::CompactMesh cube = meshes::cube();
    skGeom::MeshCache cache;
    ZRTMeshSelector selector(cube, cache);
    selector.select({0, 0.3, 0.3, 0.4}, 95, false);
    EXPECT_EQ(cube.getSelectedTriangles().count(), 10);
    selector.select({0, 0.3, 0.3, 0.4}, 10, true);
    EXPECT_EQ(cube.getSelectedTriangles().count(), 8);
    EXPECT_EQ(cube.getSelectedVertices().count(), 8);
}

TotDataTree scanOf(const meshes::Map& map, int cellsU = 150, int cellsV = 60) {
    const skGeom::CompactMesh mesh = meshes::grid(cellsU, cellsV, map);
    return {mesh.getNumVertices(), mesh.getVertices()};
}

TEST(FitScan, FitsAPlaneOrSaysWhyNot) {
    TotDataTree scan = scanOf([](double u, double v) { return Point(12 * u - 1, 12 * v - 1, 0.9 + 1.2 * u); });
    const struct {
        bool copy;
        double clip;
        int status;
    } cases[] = {{true, 0, 0}, {false, 0, 0}, {true, 0.5, 1}};
    for (const auto& [copy, clip, status] : cases) {
        FitScanParameters p;
        p.mCopyInputSurface = copy;
        p.mClipDistance = clip;
        p.mUSpans = p.mVSpans = 2;
        FitScan fit(p);
        EXPECT_EQ(fit.createResultSurface(), 3);
        fit.inputSurface(shared(plane(10, 10)));
        EXPECT_EQ(fit.inputSurface({}), 1);
        EXPECT_NE(fit.createResultSurface(), 0);
        fit.setScanPoints(&scan);
        ASSERT_EQ(fit.createResultSurface(), status);
        if (status != 0) continue;
        EXPECT_LT(largest(fit.resultSurface(), [](Vec3 q) { return q.z - 1 - 0.1 * q.x; }), 1e-4);
    }
}

TEST(FitScan, FitsAPeriodicSurface) {
    TotDataTree scan = scanOf(
        [](double u, double v) { return Point(3 * std::cos(2 * nk::kPi * u), 3 * std::sin(2 * nk::kPi * u), v); });
    FitScanParameters p;
    p.mCopyInputSurface = false;
    p.mClipDistance = 1;
    p.mUForm = NK_PERIODIC;
    p.mUSpans = 12;
    p.mVSpans = 1;
    FitScan fit(p);
    fit.inputSurface(shared(cylinder(2.5, 1)));
    fit.setScanPoints(&scan);
    ASSERT_EQ(fit.createResultSurface(), 0);
    EXPECT_LT(largest(fit.resultSurface(), [](Vec3 q) { return norm(q.xy()) - 3; }), 0.01);
}

/// A scan of the cylinder of radius 3 and height 1 round the z axis, scaled by `size` and moved to `centre`; without
/// the points less than `gap` radians round from +x, which are not finite.
TotDataTree closedScan(double size, const Vec3& centre, double gap = 0) {
    return scanOf([=](double u, double v) {
        const double a = 2 * nk::kPi * u;
        const Vec3 q = a < gap ? Vec3{std::numeric_limits<double>::quiet_NaN(), 0, 0}
                               : centre + size * Vec3{3 * std::cos(a), 3 * std::sin(a), v};
        return Point(q.x, q.y, q.z);
    });
}

/// Periodic in u round the cylinder of `closedScan`, 2.344 +- 0.001 from its axis: the uniform cubic on eight points
/// of a circle of radius 2.6.
SurfaceHandle innerCylinder(double size, const Vec3& centre) {
    std::vector<Vec3> points;
    for (int i = 0; i < 11; ++i)
        points.push_back(centre + 2.6 * size * Vec3{std::cos(nk::kPi * i / 4), std::sin(nk::kPi * i / 4), 0});
    nk::Spline section(nk::Basis::uniform(3, 8, {0, 8}, true), points);
    section.form = NK_PERIODIC;
    return shared(nk::extruded(section, {0, 0, size}));
}

FitScanParameters periodicFit(bool copy) {
    FitScanParameters p;
    p.mCopyInputSurface = copy;
    p.mUForm = NK_PERIODIC;
    p.mUSpans = 12;
    p.mVSpans = 1;
    return p;
}

TEST(FitScan, FitsTheNearSideOfAClosedScan) {
    // The rays run both ways along the input's normals, so that they also pass the scan's far side.
    const struct {
        double size;
        Vec3 centre;
        bool copy;
    } cases[] = {{1, {}, true}, {1, {}, false}, {10, {1e4, -2e4, 3e3}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        TotDataTree scan = closedScan(c.size, c.centre);
        FitScan fit(periodicFit(c.copy));
        fit.inputSurface(innerCylinder(c.size, c.centre));
        fit.setScanPoints(&scan);
        ASSERT_EQ(fit.createResultSurface(), 0);
        const auto fromAxis = [&](Vec3 q) { return norm((q - c.centre).xy()) - 3 * c.size; };
        EXPECT_LT(largest(fit.resultSurface(), fromAxis), 0.01 * c.size);
    }
}

TEST(FitScan, FailsWhenItsRaysFindTheFarSide) {
    // Through a gap in the near side, the rays find only the far side.
    for (const auto& [size, centre] : {std::pair(1.0, Vec3{}), std::pair(10.0, Vec3{-3e3, 1e4, 2e4})}) {
        TotDataTree scan = closedScan(size, centre, 1.0);
        FitScan fit(periodicFit(true));
        fit.inputSurface(innerCylinder(size, centre));
        fit.setScanPoints(&scan);
        EXPECT_EQ(fit.createResultSurface(), 1) << size;
    }
}

/// A fit with chosen options.
struct OptionedFit : FitScan {
    OptionedFit(const FitScanParameters& parameters, std::int32_t options) : FitScan(parameters) {
        mFitOptions = options;
    }
};

TEST(FitScan, SmoothsWithoutFlatteningCurvedScans) {
    const auto wave = [](double x, double y) { return 1 + 0.3 * std::sin(0.5 * x) * std::cos(0.3 * y); };
    const auto ball = [](double x, double y) { return std::sqrt(100 - x * x - y * y); };
    const struct {
        meshes::Map scan;
        nk::Surface input;
        bool copy;
        std::function<double(Vec3)> error;
        double tolerance;
    } cases[] = {
        // A rational cylinder of radius 2.5 is copied and moved onto the radius-3 scan.
        {[](double u, double v) { return Point(3 * std::cos(2 * nk::kPi * u), 3 * std::sin(2 * nk::kPi * u), v); },
         cylinder(2.5, 1), true, [](Vec3 q) { return norm(q.xy()) - 3; }, 6e-3},
        {[&](double u, double v) { return Point(10 * u, 10 * v, wave(10 * u, 10 * v)); }, plane(10, 10), false,
         [&](Vec3 q) { return q.z - wave(q.x, q.y); }, 1.5e-3},
        {[&](double u, double v) { return Point(8 * u - 4, 8 * v - 4, ball(8 * u - 4, 8 * v - 4)); },
         nk::extruded(nk::line({-4, -4, 10}, {4, -4, 10}), {0, 8, 0}), false, [](Vec3 q) { return norm(q) - 10; },
         1e-3},
    };
    for (const auto& [map, input, copy, error, tolerance] : cases) {
        TotDataTree scan = scanOf(map, 600, 300);
        FitScanParameters p;
        p.mCopyInputSurface = copy;
        p.mClipDistance = 2;
        FitScan fit(p);
        fit.inputSurface(shared(input));
        fit.setScanPoints(&scan);
        ASSERT_EQ(fit.createResultSurface(), 0);
        EXPECT_LT(largest(fit.resultSurface(), error), tolerance);
    }
}

TEST(FitScan, SmoothsANoisyScan) {
    TotDataTree scan = scanOf(
        [](double u, double v) {
            const double i = std::round(40 * u), j = std::round(40 * v);
            return Point(10 * u, 10 * v, 1 + 0.01 * std::sin(12.9898 * i + 78.233 * j + 0.5 * i * j));
        },
        40, 40);
    double bending[2];
    for (const int smoothed : {0, 1}) {
        FitScanParameters p;
        p.mCopyInputSurface = false;
        OptionedFit fit(p, smoothed ? 30 : 0);
        fit.inputSurface(shared(plane(10, 10)));
        fit.setScanPoints(&scan);
        ASSERT_EQ(fit.createResultSurface(), 0);
        EXPECT_LT(largest(fit.resultSurface(), [](Vec3 q) { return q.z - 1; }), 0.015);
        bending[smoothed] = bendingOf(fit.resultSurface());
    }
    EXPECT_LT(bending[1], 0.7 * bending[0]);
}

}  // namespace
