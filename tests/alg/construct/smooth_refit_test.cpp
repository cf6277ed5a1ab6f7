#include <nk/faces.h>
#include <quillory/FitScan.h>
#include <quillory/ZRTMeshSelector.h>
#include <quillory/ZRTRefitSurfaces.h>
#include <quillory/ZRTSmoothCurve.h>
#include <quillory/ZRTSmoothSurface.h>
#include <quillory/ZRTSurfaceMeshApprox.h>
#include <strata/MeshCache.h>
#include <strata/MeshCoord.h>
#include <strata/Octree.h>
#include <strata/TotDataTree.h>
#include <strata/TriangleTree.h>

#include <limits>
#include <numeric>
#include <random>
#include <sstream>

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
    for (const double weight : {10.0, 100.0, 1000.0}) {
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

/// A shape scaled by 10 and moved far away.
Vec3 farAndLarger(const Vec3& point) { return 10 * point + Vec3{1e4, -1e4, 1e4}; }

/// Every other inner knot of each span, `times` over.
nk::Basis finer(nk::Basis basis, int times, std::vector<double>& knots) {
    knots.clear();
    for (int k = 0; k < times; ++k) {
        std::vector<double> middles;
        for (const int span : basis.nonEmptySpans()) middles.push_back(basis.range(span).mid());
        knots.insert(knots.end(), middles.begin(), middles.end());
        basis = nk::refined(nk::Spline(basis, 1), middles).basis;
    }
    return basis;
}

/// The mean distance from a centre, and how unevenly it bends: the root mean square deviation of its curvature from the
/// mean, which noise raises far more than it moves the shape.
struct Roundness {
    double radius = 0, unevenness = 0;
};

double meanOf(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double spreadOf(const std::vector<double>& values) {
    const double mean = meanOf(values);
    double sum = 0;
    for (const double value : values) sum += (value - mean) * (value - mean);
    return std::sqrt(sum / static_cast<double>(values.size()));
}

Roundness roundnessOf(const nk::Spline& curve) {
    std::vector<double> radii, curvatures;
    for (int i = 0; i < 400; ++i) {
        const nk::CurvePoint at = curve.evaluate(curve.domain().at((i + 0.5) / 400), 2);
        radii.push_back(norm(at.point));
        curvatures.push_back(norm(cross(at.d1, at.d2)) / std::pow(norm(at.d1), 3));
    }
    return {meanOf(radii), spreadOf(curvatures)};
}

/// Distances from the origin, or from the y axis with `aboutY`. The normal curvatures along u and along v each count
/// their deviation from their own mean. The tenth of v at either end is left out, where a pole may be.
Roundness roundnessOf(const nk::Surface& surface, bool aboutY = false) {
    std::vector<double> radii, alongU, alongV;
    for (int j = 6; j <= 54; ++j) {
        for (int i = 0; i < 60; ++i) {
            const nk::SurfacePoint at = surface.evaluate(surface.domain().at((i + 0.5) / 60, j / 60.0), 2);
            const Vec3 normal = normalized(cross(at.du, at.dv));
            radii.push_back(norm(aboutY ? Vec3{at.point.x, 0, at.point.z} : at.point));
            alongU.push_back(dot(at.duu, normal) / squaredNorm(at.du));
            alongV.push_back(dot(at.dvv, normal) / squaredNorm(at.dv));
        }
    }
    return {meanOf(radii), std::hypot(spreadOf(alongU), spreadOf(alongV)) / std::sqrt(2)};
}

/// A control point moved along its distance from `centre` by up to 4 %, by a hash of its indices.
Vec3 roughened(const Vec3& point, const Vec3& centre, int i, int j = 0) {
    const double hash = 43758.5453 * std::sin(12.9898 * i + 78.233 * j);
    return centre + (1 + 0.08 * (hash - std::floor(hash) - 0.5)) * (point - centre);
}

nk::Spline roughened(nk::Spline curve) {
    const int period = curve.count() - 1;  // closed, so that the seam moves as one
    for (int i = 0; i < curve.count(); ++i) curve.setCv(i, roughened(curve.cv(i), {}, i % period));
    return curve;
}

TEST(SmoothCurve, TakesOutUnevennessAndKeepsARoundShape) {
    std::vector<double> knots;
    const nk::Spline fair = circle(3);
    const nk::Spline noisy = roughened(nk::refined(fair, (finer(fair.basis, 4, knots), knots)));
    const Roundness before = roundnessOf(noisy);
    ASSERT_GT(before.unevenness, 0.5);
    for (const double weight : {0.01, 0.1, 1.0}) {
        ZRTSmoothCurve smoother(shared(fair));
        ASSERT_TRUE(smoother.smooth(weight, false));
        SplineHandle result;
        smoother.getResult(result);
        const Roundness round = roundnessOf(nk::flatten(result.get()));
        EXPECT_NEAR(round.radius, 3, 0.01 * 3) << weight;
        EXPECT_LT(round.unevenness, 1e-3) << weight;
    }
    for (const double weight : {0.1, 1.0}) {
        nk::Spline moved = noisy;
        for (int i = 0; i < moved.count(); ++i) moved.setCv(i, farAndLarger(noisy.cv(i)));
        SplineHandle result, far;
        ZRTSmoothCurve near(shared(noisy)), away(shared(moved));
        ASSERT_TRUE(near.smooth(weight, false) && away.smooth(weight, false));
        near.getResult(result);
        away.getResult(far);
        const nk::Spline smoothed = nk::flatten(result.get()), smoothedFar = nk::flatten(far.get());
        const Roundness after = roundnessOf(smoothed);
        EXPECT_NEAR(after.radius, before.radius, 0.02 * 3) << weight;
        EXPECT_LT(after.unevenness, (weight < 1 ? 0.6 : 0.3) * before.unevenness) << weight;
        for (const double t : {0.1, 1.3, 2.9, 3.7})
            EXPECT_TRUE(isNear(smoothedFar.point(t), farAndLarger(smoothed.point(t)), 1e-7)) << weight;
    }
}

nk::Surface refined(nk::Surface surface, int times) {
    std::vector<double> knots;
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) {
        finer(surface.basis(direction), times, knots);
        surface = nk::refined(surface, direction, knots);
    }
    return surface;
}

TEST(SmoothSurface, TakesOutUnevennessAndKeepsARoundShape) {
    const nk::Surface fair = sphere(3);
    nk::Surface noisy = refined(fair, 3);
    for (int j = 1; j + 1 < noisy.v.count(); ++j)
        for (int i = 0; i < noisy.u.count(); ++i)
            noisy.setCv(i, j, roughened(noisy.cv(i, j), {}, i % (noisy.u.count() - 1), j));
    const Roundness before = roundnessOf(noisy);
    ASSERT_GT(before.unevenness, 0.1);
    for (const double weight : {0.01, 0.1, 1.0}) {
        ZRTSmoothSurface smoother(shared(fair));
        ASSERT_TRUE(smoother.smooth(weight, weight, false, 0, false));
        SurfaceHandle result;
        smoother.getResult(result);
        const Roundness round = roundnessOf(nk::flatten(result.get()));
        EXPECT_NEAR(round.radius, 3, 0.01 * 3) << weight;
        EXPECT_LT(round.unevenness, 1e-3) << weight;
    }
    for (const double weight : {0.1, 1.0}) {
        nk::Surface moved = noisy;
        for (int j = 0; j < moved.v.count(); ++j)
            for (int i = 0; i < moved.u.count(); ++i) moved.setCv(i, j, farAndLarger(noisy.cv(i, j)));
        SurfaceHandle result, far;
        ZRTSmoothSurface near(shared(noisy)), away(shared(moved));
        ASSERT_TRUE(near.smooth(weight, weight, false, 0, false) && away.smooth(weight, weight, false, 0, false));
        near.getResult(result);
        away.getResult(far);
        const Roundness after = roundnessOf(nk::flatten(result.get()));
        EXPECT_NEAR(after.radius, before.radius, 0.02 * 3) << weight;
        EXPECT_LT(after.unevenness, (weight < 1 ? 0.8 : 0.5) * before.unevenness) << weight;
        for (const nk::Vec2 uv : {nk::Vec2{0.3, 0.2}, nk::Vec2{1.7, 1.1}, nk::Vec2{3.9, 1.8}})
            EXPECT_TRUE(
                isNear(pointOn(far, uv.x / 4, uv.y / 2), farAndLarger(pointOn(result, uv.x / 4, uv.y / 2)), 1e-7))
                << weight;
    }
}

TEST(SmoothSurface, LeavesTheFreeBorderOfARoughSheetWhereItIs) {
    // A quarter of a cylinder of radius 5 round the y axis, 10 long.
    nk::Surface sheet = nk::extruded(nk::arc({}, {5, 0, 0}, {0, 0, 5}, nk::kPi / 2), {0, 10, 0});
    sheet = nk::elevated(sheet, nk::Direction::V, 2);
    sheet = refined(sheet, 4);
    const SurfaceHandle fair = shared(sheet);
    for (int j = 0; j < sheet.v.count(); ++j)
        for (int i = 0; i < sheet.u.count(); ++i)
            sheet.setCv(i, j, roughened(sheet.cv(i, j), {0, sheet.cv(i, j).y, 0}, i, j));
    ZRTSmoothSurface smoother(shared(sheet));
    ASSERT_TRUE(smoother.smooth(10, 10, false, 0, false));
    SurfaceHandle result;
    smoother.getResult(result);
    const Roundness before = roundnessOf(sheet, true), after = roundnessOf(nk::flatten(result.get()), true);
    EXPECT_LT(after.unevenness, 0.5 * before.unevenness);
    EXPECT_NEAR(after.radius, 5, 0.02 * 5);
    // Along the border the noise stays in part, but on the whole the border stays where it was.
    double moved = 0;
    for (int k = 0; k < 100; ++k) {
        const double t = k / 100.0;
        for (const nk::Vec2 uv : {nk::Vec2{t, 0}, nk::Vec2{1, t}, nk::Vec2{1 - t, 1}, nk::Vec2{0, 1 - t}})
            moved += distance(pointOn(result, uv.x, uv.y), pointOn(fair, uv.x, uv.y)) / 400;
    }
    EXPECT_LT(moved, 0.05);
}

/// How far apart the two sides of the point at `t` are.
double gapAt(const nk::Spline& curve, double t) { return distance(curve.point(t - 1e-12), curve.point(t + 1e-12)); }

TEST(Smoothing, KeepsWholeWhereAKnotWouldLetItBreak) {
    // Each has an inner knot of the degree's multiplicity plus one, where the two control points beside it meet.
    const nk::Spline circleWithBreak = nk::refined(circle(3), std::vector<double>{2});
    const nk::Spline wavy = wavyCurve(3, 6, NK_OPEN, true);
    const double inner = wavy.domain().at(0.4);
    const nk::Spline wavyWithBreak = nk::refined(wavy, std::vector<double>(4, inner));
    const nk::Surface sphereWithBreak = nk::refined(sphere(3), nk::Direction::U, std::vector<double>{2});
    for (const double weight : {1.0, 100.0}) {
        for (const auto& [curve, at] : {std::pair{circleWithBreak, 2.0}, std::pair{wavyWithBreak, inner}}) {
            ASSERT_LT(gapAt(curve, at), 1e-10);
            ZRTSmoothCurve smoother(shared(curve));
            ASSERT_TRUE(smoother.smooth(weight, false));
            SplineHandle result;
            smoother.getResult(result);
            EXPECT_LT(gapAt(nk::flatten(result.get()), at), 1e-10) << weight;
        }
        ZRTSmoothSurface smoother(shared(sphereWithBreak));
        ASSERT_TRUE(smoother.smooth(weight, weight, false, 0, false));
        SurfaceHandle result;
        smoother.getResult(result);
        const nk::Surface smoothed = nk::flatten(result.get());
        for (const double v : {0.3, 1.0, 1.7})
            EXPECT_LT(gapAt(nk::isocurve(smoothed, nk::Direction::V, v), 2), 1e-10) << weight;
    }
}

TEST(Smoothing, RefusesWhatIsOutOfRangeAndChangesNothing) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // A refused step leaves the last result, its deviation and the start of the next step as they were.
    const std::pair<double, bool> weights[] = {{0, true},    {1, true},      {1e6, true},
                                               {2e6, false}, {1e300, false}, {inf, false},
                                               {nan, false}, {-0.5, false},  {-1e-300, false}};
    for (const nk::Spline& curve : {wavyCurve(3, 9), circle(3, {1e4, -1e4, 0})}) {
        for (const auto& [weight, accepted] : weights) {
            ZRTSmoothCurve smoother(shared(curve)), unrefused(shared(curve));
            ASSERT_TRUE(smoother.smooth(1, true) && unrefused.smooth(1, true));
            EXPECT_EQ(smoother.smooth(weight, false), accepted) << weight;
            if (accepted) continue;
            SplineHandle kept, expected;
            smoother.getResult(kept);
            unrefused.getResult(expected);
            EXPECT_EQ(deviation(nk::flatten(kept.get()), nk::flatten(expected.get())), 0) << weight;
            EXPECT_EQ(smoother.getResultDeviation(nullptr, nullptr), unrefused.getResultDeviation(nullptr, nullptr))
                << weight;
            EXPECT_TRUE(smoother.smooth(1, false) && unrefused.smooth(1, false));
            smoother.getResult(kept);
            unrefused.getResult(expected);
            EXPECT_EQ(deviation(nk::flatten(kept.get()), nk::flatten(expected.get())), 0) << weight;
        }
    }
    const struct {
        double weightU, weightV, influence;
        bool accepted;
    } cases[] = {
        {0, 0, 0, true},          {1, 1, 0.5, true},    {1e6, 1e6, 1, true},  {1e6, 0, 0, true},
        {1e300, 1e300, 0, false}, {1e300, 0, 0, false}, {0, 1e300, 0, false}, {2e6, 1, 0, false},
        {inf, 1, 0, false},       {1, nan, 0, false},   {-0.5, 1, 0, false},  {0, -1e-300, 0, false},
        {1, 1, -0.5, false},      {1, 1, 1.5, false},   {1, 1, nan, false},   {1, 1, inf, false},
    };
    const nk::Surface surfaces[] = {wave(8), sphere(3, {1e4, -1e4, 0})};
    for (const auto& c : cases) {
        std::ostringstream label;
        label << c.weightU << ' ' << c.weightV << ' ' << c.influence;
        for (const nk::Surface& surface : surfaces) {
            for (const bool preserveBorder : {false, true}) {
                ZRTSmoothSurface smoother(shared(surface)), unrefused(shared(surface));
                ASSERT_TRUE(smoother.smooth(1, 1, preserveBorder, 0.2, true) &&
                            unrefused.smooth(1, 1, preserveBorder, 0.2, true));
                EXPECT_EQ(smoother.smooth(c.weightU, c.weightV, !preserveBorder, c.influence, false), c.accepted)
                    << label.str();
                if (c.accepted) {
                    ASSERT_TRUE(unrefused.smooth(c.weightU, c.weightV, !preserveBorder, c.influence, false));
                    EXPECT_FALSE(smoother.modifyEdgeInfluence(nan)) << label.str();
                }
                SurfaceHandle kept, expected;
                smoother.getResult(kept);
                unrefused.getResult(expected);
                EXPECT_EQ(deviation(nk::flatten(kept.get()), nk::flatten(expected.get())), 0) << label.str();
                EXPECT_EQ(smoother.getResultDeviation(nullptr, nullptr), unrefused.getResultDeviation(nullptr, nullptr))
                    << label.str();
                // Redoing the last step, and the step after, go on from where they would have.
                EXPECT_TRUE(smoother.modifyEdgeInfluence(0.4) && unrefused.modifyEdgeInfluence(0.4)) << label.str();
                EXPECT_TRUE(smoother.smooth(10, 1, true, 0, false) && unrefused.smooth(10, 1, true, 0, false))
                    << label.str();
                smoother.getResult(kept);
                unrefused.getResult(expected);
                EXPECT_EQ(deviation(nk::flatten(kept.get()), nk::flatten(expected.get())), 0) << label.str();
            }
        }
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

TEST(RefitSurfaces, TakesTheSmoothingFactorsThatSmoothingTakes) {
    // Both weigh a factor as smoothing weighs its weight, and refuse what it refuses, with smoothing on; off, the
    // factor is not used.
    skGeom::CompactMesh mesh = saddle();
    mesh.getSelectedTriangles().resize(mesh.getNumTriangles());
    mesh.getSelectedVertices().resize(mesh.getNumVertices());
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) mesh.getSelectedTriangles().set(triangle);
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) mesh.getSelectedVertices().set(vertex);
    skGeom::MeshCache cache;
    ZRTRefitSurfaces refit;
    refit.setInputMesh(mesh, cache);
    const SurfaceHandle start = shared(plane(2, 2));
    const nk::Surface before = nk::flatten(start.get());
    refit.setInputObjects({{start, {}}});
    ZRTSurfaceMeshApprox approx;
    approx.setInputMesh(mesh, cache, {});
    const struct {
        double factor;
        bool smooth, taken;
    } cases[] = {
        {0, true, true},
        {1, true, true},
        {1e6, true, true},
        {-1e-9, true, false},
        {-1, true, false},
        {std::nan(""), true, false},
        {2e6, true, false},
        {1e300, true, false},
        {nk::kInfinity, true, false},
        {std::nan(""), false, true},
        {-1, false, true},
    };
    for (const auto& [factor, smooth, taken] : cases) {
        refit.setParameters(3, smooth, factor);
        ZRTRefitSurfaces::Objects results;
        EXPECT_EQ(refit.run(), taken) << factor << " " << smooth;
        refit.getResults(results);
        EXPECT_EQ(results.size(), taken ? 1u : 0u) << factor << " " << smooth;
        EXPECT_EQ(nk::flatten(start.get()).coefs, before.coefs) << factor;
        EXPECT_EQ(static_cast<bool>(approx.createSurface(3, 3, false, false, smooth, factor)), taken)
            << factor << " " << smooth;
    }
}

double bowl(double x, double y) { return 0.03 * (x * x + 2 * y * y) - 0.02 * x * y; }

/// A bowl meshed over [-6, 6] x [-4, 4], placed by `frame`, and a flat one-span patch over `x` x `y` beside it. Each
/// vertex is moved by up to `roughness` along each axis, as in a scan. With `along`, in the bowl's frame, the patch is
/// carried onto the mesh along it.
struct BowlRefit {
    skLinear::AffineMatrix frame;
    nk::Interval x, y;
    double roughness = 0;
    std::optional<Vec3> along = {};
};

/// How far the refit patch comes from the mesh's triangles over the part of it that lies above the mesh, its spans, and
/// the least height of its unit normal in the bowl's frame anywhere on it: below nought it has folded over. Also how
/// far it comes from the smooth bowl there, in the bowl's frame.
struct RefitOutcome {
    bool ran = false;
    double worst = 0;
    int spans = 0;
    double lowestNormal = 1;
    double offBowl = 0;
    nk::Surface result = {};
};

RefitOutcome refitOverBowl(const BowlRefit& setup) {
    const auto placed = [&](double x, double y, double z) { return nk::toVec(Point(x, y, z) * setup.frame); };
    std::mt19937 random(2024);
    const auto jolt = [&] { return setup.roughness * (2.0 * random() / std::mt19937::max() - 1); };
    skGeom::CompactMesh mesh = meshes::grid(48, 32, [&](double u, double v) {
        const double x = 12 * u - 6, y = 8 * v - 4;
        const double dx = jolt(), dy = jolt(), dz = jolt();
        return nk::toPoint(placed(x + dx, y + dy, bowl(x, y) + dz));
    });
    skGeom::MeshCache cache;
    const nk::Surface patch =
        nk::extruded(nk::line(placed(setup.x.lo, setup.y.lo, 0), placed(setup.x.hi, setup.y.lo, 0)),
                     placed(0, setup.y.length(), 0) - placed(0, 0, 0));
    ZRTRefitSurfaces refit;
    refit.setInputMesh(mesh, cache);
    refit.setInputObjects({{shared(patch), {}}});
    refit.setParameters(3, false, 0);
    if (setup.along) refit.setProjection(true, nk::toVector(*setup.along) * setup.frame);
    RefitOutcome outcome;
    outcome.ran = refit.run();
    if (!outcome.ran) return outcome;
    ZRTRefitSurfaces::Objects results;
    refit.getResults(results);
    const nk::Surface result = nk::flatten(results.front().first.get());
    const skGeom::TriangleTree& tree = cache.getOctreeTris(mesh)->tree();
    const skLinear::AffineMatrix back = setup.frame.inverse();
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            const nk::Vec2 uv = result.domain().at(i / 200.0, j / 200.0);
            const Vec3 point = result.point(uv);
            const Vec3 upward = nk::toVec(nk::toVector(result.normal(uv)) * back);
            outcome.lowestNormal = std::min(outcome.lowestNormal, upward.z / norm(upward));
            const Vec3 local = nk::toVec(nk::toPoint(point) * back);
            if (std::abs(local.x) > 6 || std::abs(local.y) > 4) continue;
            outcome.worst = std::max(outcome.worst, tree.closest(nk::toPoint(point))->distance);
            outcome.offBowl = std::max(outcome.offBowl, std::abs(local.z - bowl(local.x, local.y)));
        }
    }
    outcome.spans = std::max(result.u.spans(), result.v.spans());
    return outcome;
}

TEST(RefitSurfaces, RefinesOverTheMeshWherePartOfThePatchRunsPastItsRim) {
    const skLinear::AffineMatrix level,
        turned = skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({40, -25, 10}),
        far = skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({40, -40, 10});
    const BowlRefit cases[] = {
        {level, {2, 9}, {-4, 4}},     // three units past the rim at x = 6
        {turned, {2, 9}, {-4, 4}},    //
        {far, {2, 9}, {-4, 4}},       // folded over itself at the rim
        {turned, {-8, 8}, {-6, 6}},   // past the rim all round
        {level, {5.5, 12}, {-4, 4}},  // mostly beyond the mesh
        {turned, {5, 12}, {3, 10}},   // over a corner of the mesh only
    };
    for (const BowlRefit& setup : cases) {
        const RefitOutcome outcome = refitOverBowl(setup);
        ASSERT_TRUE(outcome.ran) << setup.x.lo << " " << setup.y.lo;
        // The facets themselves stand up to 1.7e-3 off the bowl, and no smooth surface comes much nearer to them.
        EXPECT_LT(outcome.worst, 1.5e-3) << setup.x.lo << " " << setup.y.lo;
        EXPECT_GE(outcome.spans, 8) << setup.x.lo << " " << setup.y.lo;
    }
}

TEST(RefitSurfaces, NeverFoldsOverARoughMesh) {
    const skLinear::AffineMatrix level,
        turned = skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({40, -25, 10});
    std::vector<BowlRefit> cases;
    for (const double roughness : {0.01, 0.03}) {
        cases.push_back({level, {5.5, 12}, {-4, 4}, roughness});
        cases.push_back({turned, {5, 12}, {3, 10}, roughness});
        cases.push_back({level, {2, 9}, {-4, 4}, roughness});
    }
    // Float vertices a hundredth of the size and far away stand about a thousandth apart, a third of a cell.
    skLinear::AffineMatrix smallAndFar;
    smallAndFar.scale(1e-2, 1e-2, 1e-2);
    smallAndFar *= skLinear::AffineMatrix().translate({1e4, -1e4, 1e4});
    for (const auto& [frame, x, y] :
         std::initializer_list<std::tuple<skLinear::AffineMatrix, nk::Interval, nk::Interval>>{
             {level, {2, 9}, {-4, 4}},
             {turned, {2, 9}, {-4, 4}},
             {turned, {-8, 8}, {-6, 6}},
             {level, {5.5, 12}, {-4, 4}},
             {turned, {5, 12}, {3, 10}}})
        cases.push_back({frame * smallAndFar, x, y, 0});
    for (const BowlRefit& setup : cases) {
        const RefitOutcome outcome = refitOverBowl(setup);
        const double scale = setup.roughness > 0 ? 1 : 1e-2, roughness = setup.roughness > 0 ? setup.roughness : 5e-4;
        // Refusing is sound; a fold reported as success is not. Only the roughest mesh may be refused.
        EXPECT_TRUE(outcome.ran || setup.roughness > 0.02) << setup.x.lo << " " << setup.y.lo << " " << setup.roughness;
        if (!outcome.ran) continue;
        EXPECT_GT(outcome.lowestNormal, 0) << setup.x.lo << " " << setup.y.lo << " " << setup.roughness;
        EXPECT_LT(outcome.worst, 2 * roughness + 1.5e-3 * scale)
            << setup.x.lo << " " << setup.y.lo << " " << setup.roughness;
    }
}

TEST(RefitSurfaces, FollowsAMeshThatTurnsFarFromAFlatStart) {
    // A half cylinder of radius 3 about the x axis, open below, and a hemisphere of radius 3, each met by a flat patch
    // halfway up: over their steep sides the mesh's normal stands more than a right angle from the patch's.
    struct Steep {
        meshes::Map shape;
        int cellsU, cellsV;
        Vec3 corner, across, along;
        std::function<Vec3(Vec3)> outward;
    };
    const auto halfCylinder = [](double u, double v) {
        return Point(10 * u - 5, 3 * std::cos(nk::kPi * v), 3 * std::sin(nk::kPi * v));
    };
    const auto hemisphere = [](double u, double v) {
        const double around = 2 * nk::kPi * u, up = nk::kPi / 2 * v;
        return Point(3 * std::cos(around) * std::cos(up), 3 * std::sin(around) * std::cos(up), 3 * std::sin(up));
    };
    const auto fromAxis = [](Vec3 p) { return normalized(Vec3{0, p.y, p.z}); };
    const auto fromCentre = [](Vec3 p) { return normalized(p); };
    const Steep shapes[] = {
        {halfCylinder, 40, 48, {-4, -2.9, 1.5}, {8, 0, 0}, {0, 5.8, 0}, fromAxis},
        {halfCylinder, 40, 48, {-4, -2.9, 1.5}, {0, 5.8, 0}, {8, 0, 0}, fromAxis},
        {hemisphere, 64, 24, {-2.5, -2.5, 1.5}, {5, 0, 0}, {0, 5, 0}, fromCentre},
    };
    const skLinear::AffineMatrix frames[] = {
        skLinear::AffineMatrix(), skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({1e4, -2e4, 5e3})};
    for (const skLinear::AffineMatrix& frame : frames) {
        const skLinear::AffineMatrix back = frame.inverse();
        const auto placed = [&](Vec3 p) { return nk::toVec(nk::toPoint(p) * frame); };
        for (const Steep& steep : shapes) {
            skGeom::CompactMesh mesh = meshes::grid(steep.cellsU, steep.cellsV, [&](double u, double v) {
                return nk::toPoint(placed(nk::toVec(steep.shape(u, v))));
            });
            skGeom::MeshCache cache;
            const nk::Surface patch = nk::extruded(nk::line(placed(steep.corner), placed(steep.corner + steep.across)),
                                                   placed(steep.along) - placed({}));
            ZRTRefitSurfaces refit;
            refit.setInputMesh(mesh, cache);
            refit.setInputObjects({{shared(patch), {}}});
            refit.setParameters(3, false, 0);
            ASSERT_TRUE(refit.run()) << steep.cellsU;
            ZRTRefitSurfaces::Objects results;
            refit.getResults(results);
            const nk::Surface result = nk::flatten(results.front().first.get());
            const skGeom::TriangleTree& tree = cache.getOctreeTris(mesh)->tree();
            double worst = 0, facing = 1, sum = 0;
            std::vector<double> facings;
            for (int i = 0; i <= 100; ++i)
                for (int j = 0; j <= 100; ++j) {
                    const nk::Vec2 uv = result.domain().at(i / 100.0, j / 100.0);
                    const Vec3 point = result.point(uv);
                    worst = std::max(worst, tree.closest(nk::toPoint(point))->distance);
                    const Vec3 normal = nk::toVec(nk::toVector(result.normal(uv)) * back);
                    facings.push_back(dot(normal, steep.outward(nk::toVec(nk::toPoint(point) * back))));
                    sum += facings.back();
                }
            for (const double each : facings) facing = std::min(facing, sum > 0 ? each : -each);
            // A net that stops refining where its largest error only scatters leaves a corner facing askew.
            EXPECT_GT(facing, 0.9) << steep.cellsU;
            EXPECT_LT(worst, 5e-3) << steep.cellsU;
        }
    }
}

/// Scaled by `scale`, turned about two axes when `turned`, and then moved by `offset`.
skLinear::AffineMatrix placement(double scale, bool turned, const Vec3& offset) {
    skLinear::AffineMatrix frame;
    frame.scale(scale, scale, scale);
    if (turned) {
        frame *= skLinear::AffineMatrix().rotate(skLinear::Normal(1, 0, 0), 0.6);
        frame *= skLinear::AffineMatrix().rotate(skLinear::Normal(0, 0, 1), 0.9);
    }
    frame *= skLinear::AffineMatrix().translate(nk::toVector(offset));
    return frame;
}

const Vec3 kFar{1e4, -2e4, 5e3};

TEST(RefitSurfaces, KeepsToTheSpansThatMeetTheTarget) {
    // A plane carried along z onto the bowl is a biquadratic, which one span holds. The targets lie on the facets,
    // which stand up to 1.1e-3 off the bowl; the span fitted to them, 6.5e-4 to 7.3e-4.
    const BowlRefit cases[] = {
        {placement(1, false, {}), {-4, 4}, {-2.5, 2.5}, 0, Vec3{0, 0, 1}},
        {placement(10, true, kFar), {-4, 4}, {-2.5, 2.5}, 0, Vec3{0, 0, 1}},
        {placement(1, true, {}), {-5, 3}, {-3.5, 1}, 0, Vec3{0, 0, 1}},
    };
    for (const BowlRefit& setup : cases) {
        const RefitOutcome outcome = refitOverBowl(setup);
        ASSERT_TRUE(outcome.ran) << setup.x.lo;
        EXPECT_EQ(outcome.spans, 1) << setup.x.lo;
        EXPECT_LT(outcome.offBowl, 8e-4) << setup.x.lo;
    }
}

/// A mesh of `shape` placed by `frame`, and `start` placed likewise refit onto it: how far the result comes from the
/// mesh's triangles over the part of it within `over`, in units of the frame, its spans, and the least cosine between
/// the normals of neighbouring samples anywhere on it.
struct Onto {
    std::function<Vec3(double, double)> shape;
    std::function<bool(const Vec3&)> over;
    int cellsU = 20, cellsV = 20;
    bool closedU = false;
};

RefitOutcome refitOnto(const Onto& onto, nk::Surface start, const skLinear::AffineMatrix& frame,
                       const std::function<skGeom::CompactMesh(const skGeom::CompactMesh&)>& altered = {}) {
    const skLinear::AffineMatrix back = frame.inverse();
    skGeom::CompactMesh mesh = meshes::grid(
        onto.cellsU, onto.cellsV, [&](double u, double v) { return nk::toPoint(onto.shape(u, v)) * frame; },
        onto.closedU);
    if (altered) mesh = altered(mesh);
    for (int j = 0; j < start.v.count(); ++j)
        for (int i = 0; i < start.u.count(); ++i) start.setCv(i, j, nk::toVec(nk::toPoint(start.cv(i, j)) * frame));
    skGeom::MeshCache cache;
    ZRTRefitSurfaces refit;
    refit.setInputMesh(mesh, cache);
    refit.setInputObjects({{shared(start), {}}});
    refit.setParameters(3, false, 0);
    RefitOutcome outcome;
    if (!(outcome.ran = refit.run())) return outcome;
    ZRTRefitSurfaces::Objects results;
    refit.getResults(results);
    const nk::Surface& result = outcome.result = nk::flatten(results.front().first.get());
    const skGeom::TriangleTree& tree = cache.getOctreeTris(mesh)->tree();
    const double scale = norm(nk::toVec(skLinear::Vector(1, 0, 0) * frame));
    constexpr int kSamples = 150;
    std::vector<Vec3> below(kSamples + 1), row(kSamples + 1);
    for (int j = 0; j <= kSamples; ++j) {
        for (int i = 0; i <= kSamples; ++i) {
            const nk::Vec2 uv =
                result.domain().at(static_cast<double>(i) / kSamples, static_cast<double>(j) / kSamples);
            row[i] = result.normal(uv);
            if (i > 0) outcome.lowestNormal = std::min(outcome.lowestNormal, dot(row[i], row[i - 1]));
            if (j > 0) outcome.lowestNormal = std::min(outcome.lowestNormal, dot(row[i], below[i]));
            const Vec3 point = result.point(uv);
            if (onto.over(nk::toVec(nk::toPoint(point) * back)))
                outcome.worst = std::max(outcome.worst, tree.closest(nk::toPoint(point))->distance / scale);
        }
        std::swap(below, row);
    }
    outcome.spans = std::max(result.u.spans(), result.v.spans());
    return outcome;
}

/// A half cylinder of radius 3 about the x axis over x in [-5, 5], open below, and a cap of the sphere of radius 3
/// over [-2, 2] x [-2, 2]. Their facets stand up to 9.3e-3 and 2e-3 off them.
const Onto kHalfCylinder{[](double u, double v) {
                             return Vec3{10 * u - 5, 3 * std::cos(nk::kPi * v), 3 * std::sin(nk::kPi * v)};
                         },
                         [](const Vec3& p) { return std::abs(p.x) <= 5; }};
const Onto kSphereCap{[](double u, double v) {
                          const double x = 4 * u - 2, y = 4 * v - 2;
                          return Vec3{x, y, std::sqrt(9 - x * x - y * y)};
                      },
                      [](const Vec3& p) { return std::abs(p.x) <= 2 && std::abs(p.y) <= 2; }};

/// A flat bicubic patch, its corner, sides and `spans` in each direction.
nk::Surface flatStart(const Vec3& corner, const Vec3& across, const Vec3& along, int spans = 1) {
    nk::Surface start = nk::extruded(nk::line(corner, corner + across), along);
    std::vector<double> knots;
    for (int k = 1; k < spans; ++k) knots.push_back(static_cast<double>(k) / spans);
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
        start = nk::refined(nk::elevated(start, direction, 3), direction, knots);
    return start;
}

TEST(RefitSurfaces, RefitsARoughStartPastTheRimWithoutAFold) {
    // Starts with bumps up to `bump` on a 4 x 4 net, running past the rim of the mesh; a fold, or a turn of more than a
    // right angle between neighbouring samples, would show as a cosine below nought.
    const struct {
        const Onto& onto;
        Vec3 corner, across, along;
        double bump, scale;
    } cases[] = {
        {kHalfCylinder, {-4, -2.9, 1.5}, {11, 0, 0}, {0, 5.8, 0}, 0.2, 1},
        {kHalfCylinder, {-4, -2.9, 1.5}, {11, 0, 0}, {0, 5.8, 0}, 0.05, 10},
        {kSphereCap, {-1.5, -1.5, 2.6}, {4.5, 0, 0}, {0, 3, 0}, 0.2, 10},
        {kSphereCap, {-1.5, -1.5, 2.6}, {4.5, 0, 0}, {0, 3, 0}, 0.1, 10},
    };
    for (const auto& [onto, corner, across, along, bump, scale] : cases) {
        nk::Surface start = flatStart(corner, across, along, 4);
        for (int j = 0; j < start.v.count(); ++j)
            for (int i = 0; i < start.u.count(); ++i)
                start.setCv(i, j, start.cv(i, j) + Vec3{0, 0, bump * std::sin(1.7 * i + 2.3 * j)});
        const RefitOutcome outcome = refitOnto(onto, start, placement(scale, scale > 1, scale > 1 ? kFar : Vec3{}));
        ASSERT_TRUE(outcome.ran) << bump << " " << scale;
        EXPECT_GT(outcome.lowestNormal, 0.5) << bump << " " << scale;
        EXPECT_LT(outcome.worst, 9e-3) << bump << " " << scale;
    }
}

/// A mesh of the tube of `radius` about the z axis over z in [-3, 3], its ends waved, closed around.
Onto tube(double radius, int cellsAround, int cellsAlong) {
    return {
        [radius](double u, double v) {
            const double around = 2 * nk::kPi * u;
            return Vec3{radius * std::cos(around), radius * std::sin(around), 6 * v - 3 + 0.1 * std::cos(2 * around)};
        },
        [](const Vec3&) { return true; }, cellsAround, cellsAlong, true};
}

/// The rational tube of `radius` about the z axis over z in [-`reach`, `reach`], made by turning a line.
nk::Surface tubeStart(double radius, double reach) {
    return nk::revolved(nk::line({radius, 0, -reach}, {radius, 0, reach}), {}, {0, 0, 1});
}

TEST(RefitSurfaces, GivesTheSameShapeWhereverTheCaseLies) {
    // Flat starts past the rim of the half cylinder, beyond x = 5, and closed tubes refitted onto closed meshes. The
    // absolute target stays out of reach at each size, so each placement refines alike.
    const struct {
        std::function<RefitOutcome(const skLinear::AffineMatrix&)> refit;
    } cases[] = {
        {[](const skLinear::AffineMatrix& frame) {
            return refitOnto(kHalfCylinder, flatStart({-4, -2.9, 1.5}, {11, 0, 0}, {0, 5.8, 0}), frame);
        }},
        {[](const skLinear::AffineMatrix& frame) {
            return refitOnto(kHalfCylinder, flatStart({-4, -2, 1.5}, {11, 0, 0}, {0, 4, 0}), frame);
        }},
        // Closed tubes inside and outside closed meshes about the same axis: each sample at a vertex's angle is as
        // near the two facets that meet there, whose feet lie apart, and on the coarser meshes turned 45 and 30
        // degrees from each other.
        {[](const skLinear::AffineMatrix& frame) { return refitOnto(tube(3.2, 40, 16), tubeStart(3, 2), frame); }},
        {[](const skLinear::AffineMatrix& frame) { return refitOnto(tube(3.2, 40, 16), tubeStart(3.5, 2), frame); }},
        {[](const skLinear::AffineMatrix& frame) { return refitOnto(tube(2, 24, 10), tubeStart(1.7, 1.5), frame); }},
        {[](const skLinear::AffineMatrix& frame) { return refitOnto(tube(3.2, 8, 12), tubeStart(2.6, 2), frame); }},
        {[](const skLinear::AffineMatrix& frame) { return refitOnto(tube(3.2, 12, 12), tubeStart(3.8, 2), frame); }},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const RefitOutcome here = cases[k].refit(placement(1, false, {}));
        ASSERT_TRUE(here.ran) << k;
        for (const skLinear::AffineMatrix& frame : {placement(1, true, {}), placement(10, true, kFar)}) {
            const RefitOutcome there = cases[k].refit(frame);
            ASSERT_TRUE(there.ran) << k;
            EXPECT_EQ(there.spans, here.spans) << k;
            EXPECT_NEAR(there.worst, here.worst, 0.05 * here.worst) << k;
        }
    }
}

TEST(RefitSurfaces, HoldsPastTheRimNoMoreThanItMustAndStopsAtTheNetThatMeetsTheTarget) {
    // The saddle z = 0.08(x² - y²) + 0.03x over [-3, 3]², and flat starts whose samples near their ends find their
    // nearest points on its rim, from 2 above it, or whose bumps run past it. The spans over the rim are drawn by the
    // targets only near one end; holding them stiffly, the fit misses the targets there and refines on, and a net
    // that a coarser one met then follows the facets. Held as stiffly against the saddle's own bending over a coarse
    // net's long spans, the fit stands off the mesh over the last span before the rim by twice as much as elsewhere.
    // Turned and 1e4 away, the mesh's floats are rounded along its normal by about twice half the tolerance, and a
    // net that meets that rounding keeps the spans it has here.
    const Onto saddle{[](double u, double v) {
                          const double x = 6 * u - 3, y = 6 * v - 3;
                          return Vec3{x, y, 0.08 * (x * x - y * y) + 0.03 * x};
                      },
                      [](const Vec3& p) { return std::abs(p.x) <= 3 && std::abs(p.y) <= 3; }, 60, 60};
    Onto finer = saddle, finest = saddle;
    finer.cellsU = finer.cellsV = 100;
    finest.cellsU = finest.cellsV = 200;
    nk::Surface rough = flatStart({-2, -2.5, 0.4}, {6.5, 0, 0}, {0, 5, 0}, 5);
    for (int j = 0; j < rough.v.count(); ++j)
        for (int i = 0; i < rough.u.count(); ++i)
            rough.setCv(i, j, rough.cv(i, j) + Vec3{0, 0, 0.15 * std::sin(1.3 * i + 2.1 * j + 0.4)});
    const nk::Surface high = flatStart({-2.2, -2.5, 2}, {4.8, 0, 0}, {0, 4.4, 0});
    const struct {
        const Onto& onto;
        const nk::Surface& start;
        skLinear::AffineMatrix frame;
        int spans;
        double within;
    } cases[] = {
        {saddle, high, placement(1, false, {}), 8, 5e-4},
        {finer, high, placement(1, false, {}), 8, 1.5e-4},
        {finer, high, placement(1, true, kFar), 8, 1.5e-3},  // turned and far
        {saddle, rough, placement(1, false, {}), 10, 3.4e-4},
        {saddle, high, placement(1, true, kFar), 8, 1.5e-3},    // turned and far
        {saddle, rough, placement(1, true, kFar), 10, 1.5e-3},  // turned and far
        {finest, high, placement(1, false, {}), 8, 1e-4},
        {finest, high, placement(10, false, {}), 16, 3e-5},     // the tolerance reached at 16 x 8
        {finest, high, placement(10, true, kFar), 16, 1.2e-4},  // scaled, turned and far
    };
    for (const auto& [onto, start, frame, spans, within] : cases) {
        const RefitOutcome outcome = refitOnto(onto, start, frame);
        ASSERT_TRUE(outcome.ran) << onto.cellsU << " " << spans;
        EXPECT_LE(outcome.spans, spans) << onto.cellsU << " " << spans;
        EXPECT_LT(outcome.worst, within) << onto.cellsU << " " << spans;
        EXPECT_GT(outcome.lowestNormal, 0.5) << onto.cellsU << " " << spans;
    }
}

TEST(RefitSurfaces, HoldsPastTheRimOfARoughMeshAsFirmlyAsOnTheFinestNet) {
    // The saddle of 60 x 60 cells with its vertices jolted by up to 8 and 12 % of a cell along each axis, and the
    // rough start whose bumps run past the rim. Held on a coarse net only as firmly as the finest net's spans give,
    // the part beyond the rim swings with the last noisy targets, and the fit stands off the mesh there by twice the
    // noise. A smooth sheet of many cells far below it in the same mesh, which no target reaches, must not make the
    // saddle read smoother than it is.
    const Onto saddle{[](double u, double v) {
                          const double x = 6 * u - 3, y = 6 * v - 3;
                          return Vec3{x, y, 0.08 * (x * x - y * y) + 0.03 * x};
                      },
                      [](const Vec3& p) { return std::abs(p.x) <= 3 && std::abs(p.y) <= 3; }, 60, 60};
    nk::Surface rough = flatStart({-2, -2.5, 0.4}, {6.5, 0, 0}, {0, 5, 0}, 5);
    for (int j = 0; j < rough.v.count(); ++j)
        for (int i = 0; i < rough.u.count(); ++i)
            rough.setCv(i, j, rough.cv(i, j) + Vec3{0, 0, 0.15 * std::sin(1.3 * i + 2.1 * j + 0.4)});
    const struct {
        double noise;
        unsigned seed;
        skLinear::AffineMatrix frame;
        int sheet;  ///< Cells a side of the sheet below, if any.
    } cases[] = {
        {0.008, 1, placement(1, false, {}), 0},
        {0.008, 1, placement(10, true, kFar), 0},  // scaled, turned and far
        {0.012, 2, placement(1, false, {}), 0},
        {0.008, 1, placement(1, false, {}), 400},  // beside a sheet of 320,000 triangles
        {0.012, 4, placement(1, false, {}), 400},  // the same
    };
    for (const auto& [noise, seed, frame, sheet] : cases) {
        const double size = norm(nk::toVec(skLinear::Vector(1, 0, 0) * frame));
        // Bound apart from the case, since a lambda may not name a structured binding in every compiler we build with.
        const double amount = size * noise;
        const unsigned first = seed;
        const int cells = sheet;
        const skLinear::AffineMatrix at = frame;
        const RefitOutcome outcome = refitOnto(saddle, rough, frame, [&](const skGeom::CompactMesh& mesh) {
            skGeom::CompactMesh jolted = mesh;
            std::mt19937 random(first);
            float* xyz = jolted.getVertices();
            for (int k = 0; k < 3 * jolted.getNumVertices(); ++k)
                xyz[k] += static_cast<float>(amount * (2.0 * random() / std::mt19937::max() - 1));
            if (cells == 0) return jolted;
            const skGeom::CompactMesh below = meshes::grid(cells, cells, [&](double u, double v) {
                return nk::toPoint(Vec3{6 * u - 3, 6 * v - 3, -40}) * at;
            });
            std::vector<float> vertices(xyz, xyz + 3 * jolted.getNumVertices());
            vertices.insert(vertices.end(), below.getVertices(), below.getVertices() + 3 * below.getNumVertices());
            std::vector<int> triangles(jolted.getTriangles(), jolted.getTriangles() + 3 * jolted.getNumTriangles());
            for (int k = 0; k < 3 * below.getNumTriangles(); ++k)
                triangles.push_back(below.getTriangles()[k] + jolted.getNumVertices());
            return meshes::fromArrays(vertices, triangles);
        });
        ASSERT_TRUE(outcome.ran) << noise << " " << seed << " " << sheet;
        EXPECT_LT(outcome.worst, 1.35 * noise) << noise << " " << seed << " " << sheet;
        EXPECT_GT(outcome.lowestNormal, 0.5) << noise << " " << seed << " " << sheet;
    }
}

TEST(RefitSurfaces, RefinesPastTheFoldedFitsOfAStartFarOff) {
    // A flat start 4 above the saddle of 40 x 40 cells: its fits at one span, at 2 x 1 and at 4 x 2 fold, the last
    // farther from the mesh than the one before, and 8 x 4 follows the mesh.
    const Onto saddle{[](double u, double v) {
                          const double x = 6 * u - 3, y = 6 * v - 3;
                          return Vec3{x, y, 0.08 * (x * x - y * y) + 0.03 * x};
                      },
                      [](const Vec3& p) { return std::abs(p.x) <= 3 && std::abs(p.y) <= 3; }, 40, 40};
    for (const skLinear::AffineMatrix& frame : {placement(1, false, {}), placement(10, true, kFar)}) {
        const RefitOutcome outcome = refitOnto(saddle, flatStart({-2.2, -2.5, 4}, {4.8, 0, 0}, {0, 4.4, 0}), frame);
        ASSERT_TRUE(outcome.ran);
        EXPECT_GT(outcome.lowestNormal, 0.5);
        EXPECT_LT(outcome.worst, 1e-3);
    }
}

TEST(RefitSurfaces, RefitsAClosedStartAboutPartOfATube) {
    // A closed tube of radius 3.2 onto a mesh of the tube of radius 3 a third and half of the way round: beyond the
    // mesh the fit goes on round, and so turns by more than a right angle from where it leaves the mesh, as the start
    // does. Facets of a 48th of a turn stand up to 6.4e-3 off the tube.
    for (const double share : {1.0 / 3, 0.5}) {
        const Onto part{[share](double u, double v) {
                            const double around = 2 * nk::kPi * share * u;
                            return Vec3{3 * std::cos(around), 3 * std::sin(around), 6 * v - 3};
                        },
                        [share](const Vec3& p) {
                            const double around = std::atan2(p.y, p.x);
                            return around > 0.1 && around < 2 * nk::kPi * share - 0.1;
                        },
                        static_cast<int>(48 * share), 20};
        for (const skLinear::AffineMatrix& frame : {placement(1, false, {}), placement(10, true, kFar)}) {
            const RefitOutcome outcome = refitOnto(part, tubeStart(3.2, 2), frame);
            ASSERT_TRUE(outcome.ran) << share;
            EXPECT_LT(outcome.worst, 6.4e-3) << share;
            EXPECT_GT(outcome.lowestNormal, 0.9) << share;
        }
    }
}

/// A periodic bicubic tube of `radius` about the z axis over z in [-2, 2], of `spans` uniform spans round.
nk::Surface periodicTubeStart(double radius, int spans) {
    const nk::Basis around = nk::Basis::uniform(3, spans, {0, 1}, true), along = nk::Basis::bezier(3);
    std::vector<Vec3> points;
    for (int j = 0; j < along.count(); ++j) {
        for (int i = 0; i < around.count(); ++i) {
            const double angle = 2 * nk::kPi * (i % spans) / spans;
            points.push_back({radius * std::cos(angle), radius * std::sin(angle), 4.0 * j / along.degree - 2});
        }
    }
    nk::Surface start(around, along, points);
    start.formU = NK_PERIODIC;
    return start;
}

TEST(RefitSurfaces, RefitsAPeriodicStartAndKeepsItWhole) {
    // Its finer nets are fitted from the nearest coarser fit, knots added where the finer net has them: the outer
    // knots of a periodic basis differ from net to net, but are not the net's to add. Facets of a 40th of a turn
    // stand up to 9.9e-3 off the tube of radius 3.2.
    for (const double radius : {2.8, 3.6}) {
        for (const skLinear::AffineMatrix& frame : {placement(1, false, {}), placement(10, true, kFar)}) {
            const RefitOutcome outcome = refitOnto(tube(3.2, 40, 16), periodicTubeStart(radius, 6), frame);
            ASSERT_TRUE(outcome.ran) << radius;
            EXPECT_LT(outcome.worst, 9.9e-3) << radius;
            EXPECT_GT(outcome.lowestNormal, 0.9) << radius;
            const nk::Surface& result = outcome.result;
            const nk::Interval u = result.u.domain();
            for (const double v : {0.0, 0.5, 1.0})
                EXPECT_LT(norm(result.point({u.lo, v}) - result.point({u.hi, v})), 1e-9 * norm(result.point({u.lo, v})))
                    << radius;
        }
    }
}

TEST(RefitSurfaces, RefusesAStartWhoseTargetsFallOnOnePoint) {
    // A start drawn together onto a vertex of the mesh finds that vertex at every sample, and a fit to it is a point;
    // a start that is a surface still fits, here and far away.
    for (const skLinear::AffineMatrix& frame : {placement(1, false, {}), placement(10, true, kFar)}) {
        nk::Surface point = flatStart({-1, -1, 4}, {2, 0, 0}, {0, 2, 0});
        for (int j = 0; j < point.v.count(); ++j)
            for (int i = 0; i < point.u.count(); ++i) point.setCv(i, j, {0, 0, 3});
        EXPECT_FALSE(refitOnto(kSphereCap, point, frame).ran);
        EXPECT_TRUE(refitOnto(kSphereCap, flatStart({-1, -1, 4}, {2, 0, 0}, {0, 2, 0}), frame).ran);
    }
}

/// `mesh` with triangles that have no area: one along an edge of every triangle, and one at every vertex.
skGeom::CompactMesh withTrianglesWithoutArea(const skGeom::CompactMesh& mesh) {
    const float* xyz = mesh.getVertices();
    std::vector<int> triangles(mesh.getTriangles(), mesh.getTriangles() + 3 * mesh.getNumTriangles());
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const int* corners = mesh.getTriangle(t);
        triangles.insert(triangles.end(), {corners[t % 3], corners[(t + 1) % 3], corners[(t + 1) % 3]});
    }
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex)
        triangles.insert(triangles.end(), {vertex, vertex, vertex});
    return meshes::fromArrays({xyz, xyz + 3 * static_cast<std::size_t>(mesh.getNumVertices())}, triangles);
}

struct StartOnto {
    Onto onto;
    nk::Surface start;
};

/// Flat starts over a wave meshed over [-4, 4]^2 in 30 x 30 cells and over the sphere cap.
std::vector<StartOnto> flatStartsOverAWaveAndACap() {
    const Onto wave{[](double u, double v) {
                        const double x = 8 * u - 4, y = 8 * v - 4;
                        return Vec3{x, y, 0.3 * std::sin(0.8 * x) * std::cos(0.6 * y)};
                    },
                    [](const Vec3&) { return true; }, 30, 30};
    return {{wave, flatStart({-3, -3, 1}, {6, 0, 0}, {0, 6, 0})},
            {kSphereCap, flatStart({-1.5, -1.5, 3.2}, {3, 0, 0}, {0, 3, 0})}};
}

TEST(RefitSurfaces, GoesAsWithoutTheTrianglesOfAMeshThatHaveNoArea) {
    // A triangle without area lies as near as the triangles beside it, and it has no plane to carry a sample onto:
    // the refit must come out as it does without such triangles, here, turned and far away.
    const std::vector<StartOnto> cases = flatStartsOverAWaveAndACap();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        for (const auto& [frame, scale] : {std::pair{placement(1, false, {}), 1.0},
                                           {placement(1, true, {}), 1.0},
                                           {placement(10, true, kFar), 10.0}}) {
            const RefitOutcome clean = refitOnto(cases[k].onto, cases[k].start, frame);
            const RefitOutcome withThem = refitOnto(cases[k].onto, cases[k].start, frame, withTrianglesWithoutArea);
            ASSERT_TRUE(clean.ran && withThem.ran) << k << " " << scale;
            EXPECT_EQ(withThem.spans, clean.spans) << k << " " << scale;
            // Only the order in which the triangles near a sample are summed may differ.
            EXPECT_LT(deviation(withThem.result, clean.result), 1e-9 * scale) << k << " " << scale;
        }
    }
}

/// The grid `mesh` of `cellsU` x `cellsV` with T-junctions between every `every`-th row of cells, from the second, and
/// the row below, each closed by a triangle without area: the two ends of the edge below and its midpoint, rounded to
/// floats as any vertex is.
skGeom::CompactMesh withClosedTJunctions(const skGeom::CompactMesh& mesh, int cellsU, int cellsV, int every = 2) {
    const float* corners = mesh.getVertices();
    std::vector<float> xyz(corners, corners + 3 * static_cast<std::size_t>(mesh.getNumVertices()));
    const auto at = [cellsU](int i, int j) { return j * (cellsU + 1) + i; };
    std::vector<int> triangles;
    for (int j = 0; j < cellsV; ++j) {
        for (int i = 0; i < cellsU; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (j % every != 1) {
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
                continue;
            }
            const int m = static_cast<int>(xyz.size() / 3);
            for (int k = 0; k < 3; ++k)
                xyz.push_back(static_cast<float>((static_cast<double>(xyz[3 * a + k]) + xyz[3 * b + k]) / 2));
            triangles.insert(triangles.end(), {a, m, d, m, b, c, m, c, d, a, b, m});
        }
    }
    return meshes::fromArrays(xyz, triangles);
}

TEST(RefitSurfaces, PassesOverTheTrianglesThatCloseTJunctionsWhereverTheCaseLies) {
    // Far away, rounding stands the midpoint of an edge up to 4e-4 of the edge's length off it: the triangle that
    // closes the T-junction there still has no plane, and the refit comes out as it does at the origin.
    const std::vector<StartOnto> cases = flatStartsOverAWaveAndACap();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto closed = [&](const skGeom::CompactMesh& mesh) {
            return withClosedTJunctions(mesh, cases[k].onto.cellsU, cases[k].onto.cellsV);
        };
        const RefitOutcome here = refitOnto(cases[k].onto, cases[k].start, placement(1, false, {}), closed);
        ASSERT_TRUE(here.ran) << k;
        // At `corner` the midpoints of some edges are rounded onto a corner of the box of floats about them; the
        // case is of unit size there, so the rounding of the mesh itself moves the worst distance up to a tenth.
        const Vec3 corner{1e4 + 1.11, 1e4 + 0.33, 1e4 - 0.69};
        const std::pair<skLinear::AffineMatrix, double> frames[] = {
            {placement(1, true, {}), 0.05}, {placement(10, true, kFar), 0.05}, {placement(1, true, corner), 0.15}};
        for (const auto& [frame, share] : frames) {
            const RefitOutcome there = refitOnto(cases[k].onto, cases[k].start, frame, closed);
            ASSERT_TRUE(there.ran) << k;
            EXPECT_EQ(there.spans, here.spans) << k;
            EXPECT_NEAR(there.worst, here.worst, share * here.worst) << k;
        }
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

TEST(SurfaceMeshApprox, SmoothsWithoutFlatteningACurvedMesh) {
    // A paraboloid that rises 1.3 from its centre to the middle of each side, as it stands and scaled by 10 far away.
    const auto height = [](double x, double y) { return 1.3 * (x * x + y * y) / 4; };
    for (const double scale : {1.0, 10.0}) {
        const Vec3 offset = scale > 1 ? Vec3{1e4, -1e4, 1e4} : Vec3{};
        const auto off = [&](Vec3 q) {
            q = (q - offset) / scale;
            return scale * (q.z - height(q.x, q.y));
        };
        skGeom::CompactMesh mesh = meshes::grid(40, 40, [&](double u, double v) {
            const double x = 4 * u - 2, y = 4 * v - 2;
            return nk::toPoint(offset + scale * Vec3{x, y, height(x, y)});
        });
        skGeom::MeshCache cache;
        ZRTMeshSelector(mesh, cache).select({2 * (20 * 40 + 20), 0.3, 0.3, 0.4}, 89, false);
        ZRTSurfaceMeshApprox approx;
        approx.setInputMesh(mesh, cache, {});
        EXPECT_LT(largest(approx.createSurface(3, 3, false, false, true, 1), off), 0.01 * scale) << scale;

        ZRTRefitSurfaces refit;
        refit.setInputMesh(mesh, cache);
        // With smoothing no spans are added, so the patch brings enough of its own.
        nk::Surface flat = nk::extruded(
            nk::line(offset + scale * Vec3{-1.5, -1.5, 0}, offset + scale * Vec3{1.5, -1.5, 0}), scale * Vec3{0, 3, 0});
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            flat = nk::elevated(flat, direction, 3);
        refit.setInputObjects({{shared(refined(flat, 2)), {}}});
        refit.setParameters(3, true, 1);
        ASSERT_TRUE(refit.run());
        ZRTRefitSurfaces::Objects results;
        refit.getResults(results);
        EXPECT_LT(largest(results.front().first, off), 0.01 * scale) << scale;
    }
}

TEST(SurfaceMeshApprox, GivesBackAShapeThatOneSpanHolds) {
    // The bowl meshed over [-5, 5] x [-3, 3], selected whole or within an outline that leaves the corners of the
    // rectangle out, as it stands, scaled, turned about two axes and far away.
    enum Outline { whole, oval, cutOval, diamond };
    const auto selects = [](Outline outline, const Vec3& p) {
        switch (outline) {
            case whole:
                return true;
            case oval:
                return p.x * p.x / 25 + p.y * p.y / 9 <= 1;
            case cutOval:
                return p.x * p.x / 16 + p.y * p.y / 9 <= 1 && p.x + p.y < 3;
            case diamond:
                return std::abs(p.x) + std::abs(p.y) <= 4.5;
        }
        return false;
    };
    const struct {
        Outline outline;
        int degree;
        bool smooth;
        double scale;
        bool turned;
        Vec3 offset;
    } cases[] = {
        {whole, 3, false, 1, false, {}},   {whole, 2, false, 1, false, {}},     {whole, 3, true, 1, false, {}},
        {whole, 3, true, 10, true, {}},    {whole, 2, false, 100, true, {}},    {whole, 3, false, 10, true, kFar},
        {oval, 3, false, 1, false, {}},    {oval, 3, true, 1, true, {}},        {oval, 3, false, 10, true, kFar},
        {cutOval, 3, false, 10, true, {}}, {cutOval, 2, true, 1, false, {}},    {diamond, 3, false, 100, false, {}},
        {diamond, 3, true, 1, true, {}},   {diamond, 3, false, 10, true, kFar},
    };
    for (const auto& each : cases) {
        // Named apart, so that the lambdas below can see them.
        const Outline outline = each.outline;
        const int degree = each.degree;
        const bool smooth = each.smooth;
        const double scale = each.scale;
        const Vec3 offset = each.offset;
        const skLinear::AffineMatrix frame = placement(scale, each.turned, offset), back = frame.inverse();
        skGeom::CompactMesh mesh = meshes::grid(40, 30, [&](double u, double v) {
            const double x = 10 * u - 5, y = 6 * v - 3;
            return Point(x, y, bowl(x, y)) * frame;
        });
        const auto local = [&](int vertex) {
            const float* xyz = mesh.getVertices() + 3 * static_cast<std::size_t>(vertex);
            return nk::toVec(Point(xyz[0], xyz[1], xyz[2]) * back);
        };
        mesh.getSelectedTriangles().resize(mesh.getNumTriangles());
        mesh.getSelectedVertices().resize(mesh.getNumVertices());
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
            const int* corners = mesh.getTriangle(triangle);
            if (!std::all_of(corners, corners + 3, [&](int vertex) { return selects(outline, local(vertex)); }))
                continue;
            mesh.getSelectedTriangles().set(triangle);
            for (int k = 0; k < 3; ++k) mesh.getSelectedVertices().set(corners[k]);
        }
        skGeom::MeshCache cache;
        ZRTSurfaceMeshApprox approx;
        approx.setInputMesh(mesh, cache, {});
        // The bowl is a polynomial over its own plane; an outline without symmetry would tilt the plane found.
        if (outline == cutOval)
            approx.setBasePlane({Point(0, 0, 0) * frame, skLinear::Vector(1, 0, 0) * frame / scale,
                                 skLinear::Vector(0, 1, 0) * frame / scale});
        // A smoothing factor this small changes nothing that can be seen.
        const SurfaceHandle result = approx.createSurface(degree, degree, false, false, smooth, 1e-9);
        ASSERT_TRUE(result) << outline << " " << degree << " " << scale;
        const nk::Surface fitted = nk::flatten(result.get());
        // Far away, the float rounding of the vertices comes near the fitting tolerance, and a finer net may follow it.
        EXPECT_LE(std::max(fitted.u.spans(), fitted.v.spans()), offset == Vec3{} ? 1 : 2)
            << outline << " " << degree << " " << scale;
        const auto off = [&](bool withinOutline) {
            return largest(result, [&](const Vec3& p) {
                const Vec3 q = nk::toVec(nk::toPoint(p) * back);
                return withinOutline && !selects(outline, q) ? 0 : (q.z - bowl(q.x, q.y)) / scale;
            });
        };
        // In units of the bowl, 10 wide; its float vertices 1e4 away stand up to 1e-4 off it, which the fit averages.
        // Beyond the outline the surface goes on as it bends least from the part the vertices decide.
        EXPECT_LT(off(true), offset == Vec3{} ? (outline == whole ? 1e-6 : 1e-4) : 5e-5)
            << outline << " " << degree << " " << scale;
        EXPECT_LT(off(false), outline == whole ? 5e-5 : 1e-3) << outline << " " << degree << " " << scale;
    }
}

skGeom::CompactMesh selectedWhole(skGeom::CompactMesh mesh) {
    mesh.getSelectedTriangles().resize(mesh.getNumTriangles());
    mesh.getSelectedVertices().resize(mesh.getNumVertices());
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) mesh.getSelectedTriangles().set(triangle);
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) mesh.getSelectedVertices().set(vertex);
    return mesh;
}

TEST(SurfaceMeshApprox, FitsAMeshWhateverTheWindingOfItsTriangles) {
    // A quadric meshed over [-3, 7] x [-2, 5] in 36 x 24 cells, with one triangle wound the other way, jittered by up
    // to 0.38 of a cell with diagonals either way, which turns a few triangles over among their neighbours, or with
    // T-junctions on every third row closed by triangles without area. The plane sees each whole, as the mesh without
    // them, here and scaled, turned and far away.
    const auto height = [](double x, double y) {
        return 0.04 * x * x - 0.03 * x * y + 0.06 * y * y + 0.1 * x - 0.05 * y;
    };
    enum Fault { flipped, jittered, junctions };
    for (const auto& where : {std::pair{1.0, placement(1, false, {})}, {10.0, placement(10, true, kFar)}}) {
        // Named apart, so that the lambdas below can see them.
        const double scale = where.first;
        const skLinear::AffineMatrix frame = where.second, back = frame.inverse();
        const auto placed = [&](double x, double y) { return Point(x, y, height(x, y)) * frame; };
        const skGeom::CompactMesh clean =
            meshes::grid(36, 24, [&](double u, double v) { return placed(10 * u - 3, 7 * v - 2); });
        for (const Fault fault : {flipped, jittered, junctions}) {
            skGeom::CompactMesh mesh = clean;
            if (fault == flipped) std::swap(mesh.getTriangles()[3 * 500 + 1], mesh.getTriangles()[3 * 500 + 2]);
            if (fault == junctions) mesh = withClosedTJunctions(clean, 36, 24, 3);
            int turnedOver = 0;
            if (fault == jittered) {
                std::mt19937 random(7);
                const auto jolt = [&] { return 0.38 * (2.0 * random() / std::mt19937::max() - 1); };
                std::vector<float> xyz;
                for (int j = 0; j <= 24; ++j)
                    for (int i = 0; i <= 36; ++i) {
                        const double du = i > 0 && i < 36 ? jolt() : 0, dv = j > 0 && j < 24 ? jolt() : 0;
                        const Point p = placed((i + du) * 10.0 / 36 - 3, (j + dv) * 7.0 / 24 - 2);
                        xyz.insert(xyz.end(),
                                   {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
                    }
                std::vector<int> triangles;
                for (int j = 0; j < 24; ++j)
                    for (int i = 0; i < 36; ++i) {
                        const int a = 37 * j + i, b = a + 1, c = a + 38, d = a + 37;
                        if (random() % 2)
                            triangles.insert(triangles.end(), {a, b, c, a, c, d});
                        else
                            triangles.insert(triangles.end(), {a, b, d, b, c, d});
                    }
                mesh = meshes::fromArrays(xyz, triangles);
                for (int t = 0; t < mesh.getNumTriangles(); ++t) {
                    const auto [a, b, c] = skGeom::triangleAt(mesh.getVertices(), mesh.getTriangle(t));
                    turnedOver += dot(cross(b - a, c - a), skLinear::Vector(0, 0, 1) * frame) < 0;
                }
                ASSERT_GT(turnedOver, 0) << scale;
            }
            for (const bool basePlane : {false, true}) {
                const auto fit = [&](skGeom::CompactMesh& input) {
                    input = selectedWhole(input);
                    skGeom::MeshCache cache;
                    ZRTSurfaceMeshApprox approx;
                    approx.setInputMesh(input, cache, {});
                    if (basePlane)
                        approx.setBasePlane({Point(0, 0, 0) * frame, skLinear::Vector(1, 0, 0) * frame / scale,
                                             skLinear::Vector(0, 1, 0) * frame / scale});
                    return approx.createSurface(2, 2, false, false, false, 0);
                };
                skGeom::CompactMesh unfaulted = clean;
                const SurfaceHandle expected = fit(unfaulted), result = fit(mesh);
                ASSERT_TRUE(result) << fault << " " << scale << " " << basePlane;
                // Off the quadric as the mesh without the fault is, which the winding of a triangle does not move.
                const double off = largest(result, [&](const Vec3& p) {
                    const Vec3 q = nk::toVec(nk::toPoint(p) * back);
                    return q.x < -3 || q.x > 7 || q.y < -2 || q.y > 5 ? 0 : (q.z - height(q.x, q.y)) / scale;
                });
                EXPECT_LT(off, 1e-3) << fault << " " << scale << " " << basePlane;
                if (fault == flipped) {
                    EXPECT_EQ(deviation(nk::flatten(result.get()), nk::flatten(expected.get())), 0) << scale;
                }
            }
        }
    }
}

TEST(SurfaceMeshApprox, FollowsAWaveThatTheFirstSpansMiss) {
    // Waves of 0.4 and 0.3 over [0, 10]²: one, two and four spans come no nearer to them than their height, and the
    // faster one is followed only from sixteen spans on.
    const struct {
        std::function<double(double, double)> height;
        int cells;
        skLinear::AffineMatrix frame;
        double within;
    } cases[] = {
        {[](double x, double y) { return 0.4 * std::sin(2 * x) * std::cos(1.6 * y) + 0.02 * x * y; }, 60,
         placement(1, false, {}), 5e-4},
        {[](double x, double y) { return 0.4 * std::sin(2 * x) * std::cos(1.6 * y) + 0.02 * x * y; }, 60,
         placement(10, true, kFar), 5e-4},
        {[](double x, double y) { return 0.3 * std::sin(5 * x) * std::cos(4 * y); }, 150, placement(1, true, {}), 1e-2},
    };
    for (const auto& each : cases) {
        // Named apart, so that the lambda below can see them.
        const auto& height = each.height;
        const skLinear::AffineMatrix& frame = each.frame;
        const int cells = each.cells;
        const double within = each.within;
        skGeom::CompactMesh mesh = selectedWhole(meshes::grid(
            cells, cells, [&](double u, double v) { return Point(10 * u, 10 * v, height(10 * u, 10 * v)) * frame; }));
        skGeom::MeshCache cache;
        ZRTSurfaceMeshApprox approx;
        approx.setInputMesh(mesh, cache, {});
        const SurfaceHandle result = approx.createSurface(3, 3, false, false, false, 0);
        ASSERT_TRUE(result) << cells;
        const nk::Surface fitted = nk::flatten(result.get());
        const nk::SurfaceProjector projector(fitted);
        const double scale = norm(nk::toVec(skLinear::Vector(1, 0, 0) * frame));
        double worst = 0;
        for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
            const float* xyz = mesh.getVertices() + 3 * static_cast<std::size_t>(vertex);
            worst = std::max(worst, projector.closest(Vec3{xyz[0], xyz[1], xyz[2]}).distance / scale);
        }
        EXPECT_GE(std::min(fitted.u.spans(), fitted.v.spans()), 16) << cells << " " << scale;
        EXPECT_LT(worst, within) << cells << " " << scale;
    }
}

TEST(SurfaceMeshApprox, KeepsToACapBetweenItsVertices) {
    // Caps of a sphere 1.4 from its pole, whose rim stands steep over the plane: a net that meets the vertices there
    // can swing far off between them. Over the cap the result keeps within three times the facets' own depth, the
    // most by which a chord around the rim falls short of the sphere.
    const struct {
        double radius;
        int rings, around;
        skLinear::AffineMatrix frame;
    } cases[] = {
        {3, 24, 48, placement(1, false, {})},
        {3, 12, 24, placement(10, true, kFar)},
        {0.5, 24, 48, placement(1, true, {})},
    };
    for (const auto& each : cases) {
        // Named apart, so that the lambdas below can see them.
        const double radius = each.radius, opening = 1.4;
        const skLinear::AffineMatrix back = each.frame.inverse();
        skGeom::CompactMesh mesh = selectedWhole(meshes::grid(each.rings, each.around, [&](double u, double v) {
            const double polar = opening * u, around = 2 * nk::kPi * v;
            return Point(radius * std::sin(polar) * std::cos(around), radius * std::sin(polar) * std::sin(around),
                         radius * std::cos(polar)) *
                   each.frame;
        }));
        skGeom::MeshCache cache;
        ZRTSurfaceMeshApprox approx;
        approx.setInputMesh(mesh, cache, {});
        const SurfaceHandle result = approx.createSurface(3, 3, false, false, false, 0);
        ASSERT_TRUE(result) << radius << " " << each.rings;
        const double off = largest(result, [&](const Vec3& p) {
            const Vec3 q = nk::toVec(nk::toPoint(p) * back);
            return std::acos(std::clamp(q.z / norm(q), -1.0, 1.0)) > opening ? 0 : norm(q) - radius;
        });
        const double facets = radius * (1 - std::cos(nk::kPi / each.around));
        EXPECT_LT(off, 3 * facets) << radius << " " << each.rings;
    }
}

TEST(SurfaceMeshApprox, KeepsToACoarseCapAtTheMiddlesOfEdgesWithinASpan) {
    // A cap of the sphere of radius 3 out to 1.15 from its pole in 14 rings of 7 cells: about its rim the edges are
    // long against the few spans that its vertices allow, and a net that meets the vertices can swing out between them
    // within a span. The middle of an edge lies on a chord, inside the sphere by no more than the facets' depth, so
    // that a net through the vertices that keeps to the sphere or to the facets between them stands at most that far
    // off the sphere over the middle; the result keeps within it, and a tenth more for what it misses the vertices by
    // (about a twenty-fifth of the depth). A net whose swing there is underrated stands off by a quarter more than the
    // depth, and one judged only at the vertices there by twice it.
    for (const double scale : {1.0, 10.0}) {
        const skLinear::AffineMatrix frame = scale > 1 ? placement(scale, true, kFar) : placement(1, false, {});
        const double radius = 3, opening = 1.15;
        const int around = 7;
        const skLinear::AffineMatrix back = frame.inverse();
        skGeom::CompactMesh mesh = selectedWhole(meshes::grid(14, around, [&](double u, double v) {
            const double polar = opening * u, turn = 2 * nk::kPi * v;
            return Point(radius * std::sin(polar) * std::cos(turn), radius * std::sin(polar) * std::sin(turn),
                         radius * std::cos(polar)) *
                   frame;
        }));
        skGeom::MeshCache cache;
        ZRTSurfaceMeshApprox approx;
        approx.setInputMesh(mesh, cache, {});
        const SurfaceHandle result = approx.createSurface(3, 3, false, false, false, 0);
        ASSERT_TRUE(result) << scale;
        const nk::SurfaceProjector projector(nk::flatten(result.get()));
        const auto vertex = [&](int index) {
            const float* xyz = mesh.getVertices() + 3 * static_cast<std::size_t>(index);
            return Vec3{xyz[0], xyz[1], xyz[2]};
        };
        double off = 0;
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
            const int* corners = mesh.getTriangle(triangle);
            for (int k = 0; k < 3; ++k) {
                const Vec3 middle = 0.5 * (vertex(corners[k]) + vertex(corners[(k + 1) % 3]));
                off = std::max(off,
                               std::abs(norm(nk::toVec(nk::toPoint(projector.closest(middle).point) * back)) - radius));
            }
        }
        EXPECT_LT(off, 1.1 * radius * (1 - std::cos(nk::kPi / around))) << scale;
    }
}

TEST(SurfaceMeshApprox, RefusesAMeshThatNoPlaneSeesWhole) {
    // A cap of the sphere of radius 3 through its pole, as far from it as `opening`: past a right angle its rim turns
    // back under it, and the plane would see its inside over its outside there.
    for (const skLinear::AffineMatrix& frame : {placement(1, false, {}), placement(10, true, kFar)}) {
        for (const double opening : {1.4, 1.7, 1.9}) {
            skGeom::CompactMesh mesh = meshes::grid(24, 48, [&](double u, double v) {
                const double polar = opening * u, around = 2 * nk::kPi * v;
                return Point(3 * std::sin(polar) * std::cos(around), 3 * std::sin(polar) * std::sin(around),
                             3 * std::cos(polar)) *
                       frame;
            });
            mesh = selectedWhole(mesh);
            skGeom::MeshCache cache;
            ZRTSurfaceMeshApprox approx;
            approx.setInputMesh(mesh, cache, {});
            EXPECT_EQ(static_cast<bool>(approx.createSurface(3, 3, false, false, false, 0)), opening < nk::kPi / 2)
                << opening;
        }
        // Two sheets of 16 x 16 cells a quarter wide, half a unit one over the other, wound alike or not.
        for (const bool alike : {true, false}) {
            std::vector<float> xyz;
            std::vector<int> triangles;
            for (const double z : {0.0, 0.5}) {
                const skGeom::CompactMesh sheet = meshes::grid(
                    16, 16, [&](double u, double v) { return Point(4 * u - 2, 4 * v - 2, z + 0.05 * u * v) * frame; });
                const int first = static_cast<int>(xyz.size() / 3);
                xyz.insert(xyz.end(), sheet.getVertices(), sheet.getVertices() + 3 * sheet.getNumVertices());
                for (int t = 0; t < sheet.getNumTriangles(); ++t) {
                    const int* corners = sheet.getTriangle(t);
                    const bool turn = !alike && z > 0;
                    triangles.insert(triangles.end(), {first + corners[0], first + corners[turn ? 2 : 1],
                                                       first + corners[turn ? 1 : 2]});
                }
            }
            skGeom::CompactMesh mesh = selectedWhole(meshes::fromArrays(xyz, triangles));
            skGeom::MeshCache cache;
            ZRTSurfaceMeshApprox approx;
            approx.setInputMesh(mesh, cache, {});
            EXPECT_FALSE(approx.createSurface(3, 3, false, false, false, 0)) << alike;
        }
    }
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

TEST(FitScan, FitsARationalSurfaceWhereverItLies) {
    // The smoothing of weighted control points must not depend on where the shape lies.
    const nk::Surface round = cylinder(2.5, 1);
    nk::Surface ball = sphere(2.5);
    for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V}) ball = nk::elevated(ball, direction, 2);
    const auto onCylinder = [](double u, double v) {
        return Vec3{3 * std::cos(2 * nk::kPi * u), 3 * std::sin(2 * nk::kPi * u), v};
    };
    const auto onSphere = [](double u, double v) {
        const double a = 2 * nk::kPi * u, b = nk::kPi * (v - 0.5);
        return 3 * Vec3{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
    };
    const struct {
        const nk::Surface& input;
        std::function<Vec3(double, double)> scanned;
        std::function<double(Vec3)> off;
        skLinear::AffineMatrix frame;
    } cases[] = {
        {round, onCylinder, [](Vec3 q) { return norm(q.xy()) - 3; }, skLinear::AffineMatrix()},
        {round, onCylinder, [](Vec3 q) { return norm(q.xy()) - 3; }, skLinear::AffineMatrix().translate({100, 0, 0})},
        {round, onCylinder, [](Vec3 q) { return norm(q.xy()) - 3; },
         skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({1e4, -2e3, 5e3})},
        {ball, onSphere, [](Vec3 q) { return norm(q) - 3; },
         skLinear::AffineMatrix().rotate({1, 2, 3}, 0.7).translate({-3e3, 1e3, 2e3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const auto placed = [&](const Vec3& q) { return nk::toVec(nk::toPoint(q) * c.frame); };
        TotDataTree scan = scanOf([&](double u, double v) { return nk::toPoint(placed(c.scanned(u, v))); });
        nk::Surface input = c.input;
        for (int i = 0; i < input.u.count(); ++i)
            for (int j = 0; j < input.v.count(); ++j) input.setCv(i, j, placed(input.cv(i, j)));
        FitScan fit{FitScanParameters()};
        fit.inputSurface(shared(input));
        fit.setScanPoints(&scan);
        ASSERT_EQ(fit.createResultSurface(), 0);
        const skLinear::AffineMatrix back = c.frame.inverse();
        EXPECT_LT(largest(fit.resultSurface(), [&](Vec3 q) { return c.off(nk::toVec(nk::toPoint(q) * back)); }), 0.04);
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

TEST(RefitSurfaces, KeepsThePlanesOfFineAndThinTrianglesFarAway) {
    // A wave meshed in cells of 1e-3 and a strip 1e-3 wide in triangles 0.2 long: 1e4 away a float step is about as
    // large as their cells or their width, yet their triangles have planes, and the refits keep to the mesh.
    constexpr double kCell = 1e-3;
    const Onto wave{[](double u, double v) {
                        const double x = 30 * kCell * u, y = 30 * kCell * v;
                        return Vec3{x, y, 3 * kCell * std::sin(x / (5 * kCell)) * std::cos(y / (7 * kCell))};
                    },
                    [](const Vec3&) { return true; }, 30, 30};
    const Onto strip{[](double u, double v) {
                         return Vec3{u, kCell * v, 0.05 * std::sin(3 * u)};
                     },
                     [](const Vec3&) { return true; }, 5, 10};
    const struct {
        const Onto& onto;
        nk::Surface start;
    } cases[] = {
        {wave, flatStart({5 * kCell, 5 * kCell, 4 * kCell}, {20 * kCell, 0, 0}, {0, 20 * kCell, 0})},
        {strip, flatStart({0.1, 0.1 * kCell, 0.1}, {0.8, 0, 0}, {0, 0.8 * kCell, 0})},
    };
    for (const auto& [onto, start] : cases)
        for (const Vec3& offset : {Vec3{}, Vec3{1e4, 1e4, 1e4}, Vec3{1e4, 0, 0}}) {
            const RefitOutcome outcome = refitOnto(onto, start, placement(1, false, offset));
            ASSERT_TRUE(outcome.ran) << offset.x << " " << offset.y;
            EXPECT_LT(outcome.worst, 1e-3) << offset.x << " " << offset.y;
            EXPECT_GT(outcome.lowestNormal, 0.9) << offset.x << " " << offset.y;
        }
}

}  // namespace
