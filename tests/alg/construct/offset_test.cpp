/*
 * Offsets curves and surfaces, fits curves that lie on surfaces and looks for closest points, then
 * checks the results against shapes with a known answer, such as circles, squares, spheres and
 * cylinders. The helpers turn plain geometry into records, call the static entry points and
 * flatten what comes back. Expected failures are part of the tests: a collapse has to give no
 * result, a code or a flag, and must leave the input as it was.
 */
#include <quillory/ZRTClosestPoint.h>
#include <quillory/ZRTCurveOffset.h>
#include <quillory/ZRTCurveOnSurfaceApprox.h>
#include <quillory/ZRTSurfaceOffset.h>

#include "modelling_fixtures.h"

#include <nk/ArcLength.h>

namespace {

using namespace fixtures;
using namespace skVek;
using nk::kPi;
using nk::Vec3;

// Offsets in the plane, or on `surface` when one is given. An empty list means that the offset
// failed or that nothing was left of it.
std::vector<nk::Spline> offsetOf(const nk::Spline& curve, const ZRTCurveOffset::Parameters& p,
                                 const nk_surface* surface = nullptr) {
    const auto input = record(curve);
    ZRTCurveOffset::Curves result;
    skLinear::Vector normal;
    skLinear::Point a, b;
    std::vector<int> codes;
    nk_surface* unused = nullptr;
    const bool done =
        surface
            ? ZRTCurveOffset::computeCurveOnSurfaceOffset({input.get()}, surface, p, false, result, unused, a, b, codes)
            : ZRTCurveOffset::computeCurveOffset({input.get()}, p, false, result, normal, a, b, codes);
    // Success and an empty list of codes have to go together.
    EXPECT_EQ(done, codes.empty());
    std::vector<nk::Spline> pieces;
    // The pieces come back as raw pointers that the caller owns. Each is flattened into a value
    // before its temporary owner frees it.
    for (nk_spline* piece : result) pieces.push_back(nk::flatten(nk::Owned<nk_spline>(piece).get()));
    return pieces;
}

// Adds up all pieces, so the result does not depend on where the offset was split.
double lengthOf(const std::vector<nk::Spline>& pieces) {
    double length = 0;
    for (const nk::Spline& piece : pieces) length += nk::ArcLength(piece).total();
    return length;
}

TEST(CurveOffset, MovesACircleInAndOut) {
    for (const int method : {0, 1, 3}) {
        for (const double offset : {2.0, -2.0}) {
            const auto pieces =
                offsetOf(circle(10), {.offset = offset, .planeMode = 7, .normal = {0.3, 0, 1}, .method = method});
            ASSERT_EQ(pieces.size(), 1u);
            // A positive offset goes inward: 2 gives radius 8 and -2 gives 12. This must hold
            // although the normal passed in is tilted.
            EXPECT_LT(largest(pieces[0], [&](Vec3 q) { return norm(q) - 10 + offset; }), 1e-3);
            // Of the three methods only method 1 returns a rational curve.
            EXPECT_EQ(pieces[0].rational, method == 1);
        }
    }
    // An inward offset of 12 is more than the radius of 10, so nothing is left. In the next case a
    // limit of 4 segments is too low for the fit, which then gives no curve at all.
    EXPECT_TRUE(offsetOf(circle(10), {.offset = 12, .loopCutting = true}).empty());
    EXPECT_TRUE(offsetOf(circle(10), {.offset = 2, .segmentLimit = 4}).empty());
    const auto fixed =
        offsetOf(nk::arc({}, {9, 0, 0}, {0, 9, 0}, 1),
                 {.offset = 2, .method = 2, .degreeMode = 1, .fixedDegree = 4, .segmentMode = 1, .fixedSegments = 3});
    EXPECT_EQ(fixed.at(0).degree(), 4);
    EXPECT_EQ(fixed.at(0).basis.spans(), 3);
}

TEST(CurveOffset, CutsTheLoopsOfAnEllipse) {
    // At the ends of the long axis the radius of curvature is 4 * 4 / 10 = 1.6, less than the
    // offset of 2, so the raw offset crosses itself there. Cutting both loops leaves two pieces.
    const nk::Spline ellipse = nk::arc({}, {10, 0, 0}, {0, 4, 0}, 2 * kPi);
    const auto pieces = offsetOf(ellipse, {.offset = 2, .loopCutting = true});
    ASSERT_EQ(pieces.size(), 2u);
    for (const nk::Spline& piece : pieces)
        EXPECT_LT(largest(piece, [&](Vec3 q) { return nk::closestPoint(ellipse, q).distance - 2; }), 1e-3);
    EXPECT_TRUE(isNear(pieces[0].endPoint(), pieces[1].startPoint(), 1e-3));
}

TEST(CurveOffset, ClosesOuterCornersAndTrimsInnerOnes) {
    // The sides are 6 long. One unit inward leaves 4 * 4 = 16, and one outward with extended
    // corners gives 4 * 8 = 32. Without extension the corners become four quarter circles of
    // radius 1, which gives 24 + 2 pi.
    const nk::Spline square = polyline({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}});
    EXPECT_NEAR(lengthOf(offsetOf(square, {.offset = 1, .tailCutting = true})), 16, 1e-4);
    EXPECT_NEAR(lengthOf(offsetOf(square, {.offset = -1, .loopCutting = true})), 32, 1e-4);
    EXPECT_NEAR(lengthOf(offsetOf(square, {.offset = -1, .noExtrapolation = true})), 24 + 2 * kPi, 1e-4);
    const auto sheet = record(nk::restricted(plane(), {{0, 10}, {0, 10}}));
    EXPECT_NEAR(lengthOf(offsetOf(square, {.offset = 1, .loopCutting = true}, sheet.get())), 16, 1e-3);
    // On a surface the outer corners are rounded without being asked for.
    EXPECT_NEAR(lengthOf(offsetOf(square, {.offset = -1}, sheet.get())), 24 + 2 * kPi, 1e-2);
}

TEST(CurveOffset, FollowsGeodesicsOverASeam) {
    const nk::Surface tube = cylinder(10, 5);
    for (const double offset : {5.0, -5.0}) {
        // The curve runs up the tube along its seam, so one of the two offsets has to leave the
        // domain and come in again on the other side.
        const auto pieces = offsetOf(nk::line({0, 0, 0}, {0, 1, 0}, {0, 1}, 2), {.offset = offset}, record(tube).get());
        ASSERT_EQ(pieces.size(), 1u);
        const nk::Vec2 uv = pieces[0].point(0.5).xy();
        EXPECT_TRUE(tube.domain().contains(uv));
        // The offset is measured along the surface: 5 on a radius of 10 is an angle of 0.5. Half
        // way up the tube of height 5 is 2.5.
        EXPECT_TRUE(isNear(tube.point(uv), {10 * std::cos(0.5), -10 * std::sin(offset / 10), 2.5}, 1e-3));
    }
}

TEST(SurfaceOffset, MovesASphereUnlessItCollapses) {
    const nk::Surface patch = nk::restricted(sphere(10), {{0.3, 1.6}, {0.4, 1.5}});
    const struct {
        nk::Surface surface;
        double offset;
        int method;
        bool done;
    } cases[] = {{patch, 2, 0, true},
                 {patch, -2, 0, true},
                 {sphere(10), 2, 0, true},
                 {sphere(10), -2, 1, true},
                 {patch, -12, 0, false}};
    for (const auto& c : cases) {
        std::vector<skVom::SurfaceData> results;
        std::vector<int> codes;
        std::vector<bool> near, parallel, collapsed;
        std::vector<nk_surface*> failed;
        ASSERT_EQ(ZRTSurfaceOffset::computeSurfaceOffset(
                      {.offset = c.offset, .method = c.method}, {{shared(c.surface)}}, &results, {}, nullptr, {}, codes,
                      near, parallel, nullptr, nullptr, nullptr, nullptr, collapsed, failed),
                  c.done);
        // The collapsed flag is set exactly when the offset fails.
        EXPECT_NE(collapsed[0], c.done);
        if (!c.done) continue;
        EXPECT_LT(largest(results[0].surface, [&](Vec3 q) { return norm(q) - 10 - c.offset; }), 1e-3);
    }
}

// Drops the overall result, so callers judge by the codes and by whether a surface came back.
std::vector<skVom::SurfaceData> surfaceOffsetOf(const nk::Surface& surface, const ZRTSurfaceOffset::Parameters& p,
                                                std::vector<int>& codes) {
    std::vector<skVom::SurfaceData> results;
    std::vector<bool> near, parallel, collapsed;
    std::vector<nk_surface*> failed;
    ZRTSurfaceOffset::computeSurfaceOffset(p, {{shared(surface)}}, &results, {}, nullptr, {}, codes, near, parallel,
                                           nullptr, nullptr, nullptr, nullptr, collapsed, failed);
    return results;
}

TEST(SurfaceOffset, KeepsAFixedStructureAcrossKinks) {
    // Each direction of the patch has a kink where two of its arcs meet.
    const nk::Surface patch = nk::restricted(sphere(10), {{0.3, 1.6}, {0.4, 1.5}});
    // A kink needs a knot of its own, so 2 is the smallest span count that fits each direction.
    for (const auto& [spansU, spansV] : {std::pair{3, 2}, std::pair{2, 5}}) {
        std::vector<int> codes;
        const auto results = surfaceOffsetOf(
            patch, {.offset = 2, .method = 2, .segmentMode = 1, .fixedSegmentsU = spansU, .fixedSegmentsV = spansV},
            codes);
        ASSERT_EQ(codes, std::vector{0});
        const nk::Surface offset = nk::flatten(results[0].surface.get());
        EXPECT_EQ(offset.u.nonEmptySpans().size(), static_cast<std::size_t>(spansU));
        EXPECT_EQ(offset.v.nonEmptySpans().size(), static_cast<std::size_t>(spansV));
    }
}

TEST(SurfaceOffset, RefusesASurfaceWithoutNormals) {
    // All control points are moved to one place, so both derivatives vanish and no normal exists.
    nk::Surface point = plane();
    for (int j = 0; j < point.v.count(); ++j)
        for (int i = 0; i < point.u.count(); ++i) point.setCv(i, j, {1, 2, 3});
    std::vector<int> codes;
    // There is still one entry for the input, but its surface is null.
    EXPECT_FALSE(surfaceOffsetOf(point, {.offset = 1}, codes).at(0).surface);
    EXPECT_EQ(codes, std::vector{1});
}

TEST(Offsets, LeaveWhatCollapsesAsItWas) {
    const nk::Surface ball = sphere(10);
    const SurfaceHandle surface = shared(ball);
    std::vector<skVom::SurfaceData> results;
    std::vector<int> codes;
    std::vector<bool> near, parallel, collapsed;
    std::vector<nk_surface*> failed;
    EXPECT_FALSE(ZRTSurfaceOffset::computeSurfaceOffset({.offset = -12}, {{surface}}, &results, {}, nullptr, {}, codes,
                                                        near, parallel, nullptr, nullptr, nullptr, nullptr, collapsed,
                                                        failed));
    // The failed list names the very record that was passed in, and its coefficients must be
    // unchanged.
    EXPECT_EQ(failed, std::vector{surface.get()});
    EXPECT_EQ(nk::flatten(surface.get()).coefs, ball.coefs);

    const auto ring = record(circle(10));
    ZRTCurveOffset::Curves pieces;
    skLinear::Vector normal;
    skLinear::Point a, b;
    EXPECT_FALSE(ZRTCurveOffset::computeCurveOffset({ring.get()}, {.offset = 12, .loopCutting = true}, false, pieces,
                                                    normal, a, b, codes));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(nk::flatten(ring.get()).coefs, circle(10).coefs);
}

TEST(CurveOnSurfaceApprox, MeetsItsToleranceOrItsStructure) {
    const auto tube = record(cylinder(10, 5));
    const auto diagonal = record(nk::line({0, 0, 0}, {2, 1, 0}, {0, 1}, 2));
    std::list<nk_spline*> result;
    skLinear::Point a, b;
    ASSERT_TRUE(ZRTCurveOnSurfaceApprox::compute({diagonal.get()}, {tube.get()}, {}, result, a, b));
    // The last entry is the new curve whether a call adds to the list or replaces it.
    const nk::Owned<nk_spline> close(result.back());
    EXPECT_LT(largest(nk::flatten(close.get()), [](Vec3 q) { return norm(q.xy()) - 10; }), 1e-3);
    // These settings fix the structure, so the curve gets 4 control points, one cubic span,
    // whatever the error. That it misses by more than 0.01 shows in the distance between a and b.
    ASSERT_TRUE(ZRTCurveOnSurfaceApprox::compute({diagonal.get()}, {tube.get()}, {1, 3, 0, 1, 1}, result, a, b));
    EXPECT_EQ(nk::flatten(nk::Owned<nk_spline>(result.back()).get()).count(), 4);
    EXPECT_GT(distance(a, b), 0.01);
    // Without a surface there is nothing for the curve to lie on.
    EXPECT_FALSE(ZRTCurveOnSurfaceApprox::compute({diagonal.get()}, {}, {}, result, a, b));
}

TEST(ClosestPointInRange, StopsAtTheRange) {
    // The nearest point of the whole circle is close to (1, 0, 0), outside the range, so the
    // answer is an end of the range. The range is given with its larger end first.
    EXPECT_TRUE(isNear(nk::toVec(closestPointInRange(record(circle()).get(), {2, 0.1, 0}, 2, 1)), {0, 1, 0}, 1e-12));
}

}  // namespace
