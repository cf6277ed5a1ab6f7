/*
 * Checks fillets, freeform blends and arcs against geometry that can be worked out by hand. Test
 * curves start as nk splines, go in as shared handles on their records, and come back through
 * flatten to be measured for position, tangent, curvature and roundness. The fillet tests share
 * two perpendicular lines and one base parameter set, and vary a few fields of a copy. Results are
 * read after doFillet or doBlend has run, where status 0 means success.
 */
#include "NurbsFixtures.h"

#include <defn/hermite.h>
#include <nk/build.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>
#include <nk/ring.h>
#include <quillory/ArcSpec.h>
#include <quillory/CurveFillet.h>
#include <quillory/FreeformCurve.h>

#include <functional>

namespace {

using namespace nk;
using namespace skVek;
using defn::byArcLength;
using fixtures::isNear;
using skLinear::Point;

template <class Value>
auto handle(const Value& value) {
    return skNK::NKSharedHandle(toRecord(value));
}

// Works on its own copy, so the caller's set stays as it was. std::type_identity_t keeps the
// second argument out of template deduction; without it a lambda passed as change would not match
// std::function and the call would not compile.
template <class Parameters>
Parameters changed(Parameters parameters, const std::function<void(std::type_identity_t<Parameters>&)>& change) {
    change(parameters);
    return parameters;
}

// Once the derivatives are taken by arc length, the second one is the curvature vector: its length
// is 1/radius, however fast the curve runs in its own parameter.
Vec3 curvatureAt(const Spline& curve, double t) { return byArcLength(curve.evaluate(t, 3)).d2; }

// Samples 21 parameters, ends included. It shows that the curve is round but not how much of the
// circle it covers. The ASSERT leaves just this helper, so the calling test carries on.
void expectRound(const Spline& curve, const Vec3& centre, double radius, double tolerance) {
    ASSERT_TRUE(curve.valid());
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR(distance(curve.point(curve.domain().at(i / 20.0)), centre), radius, tolerance);
}

const Spline kAlongX = line({}, {20, 0, 0}), kAlongY = line({}, {0, 20, 0});

CurveFilletParameters filletOf(int continuity, double offset = 5) {
    CurveFilletParameters p;
    p.mContinuity = continuity;
    p.mTangentOffset = offset;
    p.mFormFactor = 0.5;
    p.mStartA = p.mStartB = 1;
    return p;
}

Spline filletCurve(const CurveFilletParameters& p, const Spline& a = kAlongX, const Spline& b = kAlongY) {
    CurveFillet fillet(handle(a), handle(b), p);
    const int status = fillet.doFillet();
    // A zero status must come with a result and any other status without one. On failure flatten
    // gets a null pointer and must give a curve that is not valid, which the failure tests rely
    // on.
    EXPECT_EQ(status == 0, static_cast<bool>(fillet.getResults()));
    return flatten(fillet.getResults().get());
}

TEST(CurveFillet, HasTheContinuityAndCentreRadiusAskedFor) {
    const struct {
        int continuity, degree;
        double middleCurvature;
        int flatOrders;
    } cases[] = {{0, 5, 0, 2},   {1, 5, 0.2, 0}, {-1, 5, 0.2, 0}, {2, 5, 0.4, 0},
                 {3, 5, 0.4, 1}, {4, 7, 0.4, 2}, {6, 7, 0.4, 2}};
    // With an offset of 5 a circle in a right angle has radius 5, hence curvature 0.2; the form
    // factor 0.5 halves that radius to 2.5, hence 0.4. Continuity 0 is the straight chord, without
    // curvature.
    for (const auto& [continuity, degree, middleCurvature, flatOrders] : cases) {
        SCOPED_TRACE(continuity);
        const Spline fillet = filletCurve(filletOf(continuity));
        ASSERT_EQ(fillet.degree(), degree);
        EXPECT_TRUE(isNear(fillet.startPoint(), {5, 0, 0}, 1e-9));
        EXPECT_TRUE(isNear(fillet.endPoint(), {0, 5, 0}, 1e-9));
        EXPECT_TRUE(isNear(fillet.tangent(0), continuity ? Vec3{-1, 0, 0} : normalized({-1, 1, 0}), 1e-9));
        EXPECT_NEAR(norm(curvatureAt(fillet, 0.5)), middleCurvature, 1e-3);
        const CurvePoint end = byArcLength(fillet.evaluate(1, 3));
        // Counts how many of the second and third arc-length derivatives vanish at the end. A
        // straight line has both at zero, so 2 means the fillet meets it in both.
        EXPECT_EQ((norm(end.d2) < 1e-9) + (norm(end.d3) < 1e-9), flatOrders);
    }
    expectRound(filletCurve(filletOf(1)), {5, 5, 0}, 5, 1e-4);
}

TEST(CurveFillet, TakesItsSizeAndShapeFromTheChosenValues) {
    const auto curveWith = [](const std::function<void(CurveFilletParameters&)>& change, int continuity = 3) {
        return filletCurve(changed(filletOf(continuity), change));
    };
    // The form factor 0.5 ties the two sizes together: a centre radius of 4 needs an offset of 4 /
    // 0.5 = 8.
    const Spline byCentre = curveWith([](auto& p) { p.mParameterType = kCenterRadius, p.mCenterRadius = 4; });
    EXPECT_NEAR(byCentre.startPoint().x, 8, 1e-9);
    // With both given, the offset stays 5 and the radius of 4 sets the middle curvature to 1/4.
    const Spline byBoth = curveWith([](auto& p) { p.mParameterType = kBoth, p.mCenterRadius = 4; });
    EXPECT_NEAR(byBoth.startPoint().x, 5, 1e-9);
    EXPECT_NEAR(norm(curvatureAt(byBoth, 0.5)), 0.25, 1e-9);
    // An offset of 5 would put the ends about 7.07 apart; size type 0 holds the distance between
    // them instead.
    const Spline byChord = curveWith([](auto& p) { p.mSizeType = 0; });
    EXPECT_NEAR(distance(byChord.startPoint(), byChord.endPoint()), 10, 1e-6);
    // The size is now the distance from the corner, which is the origin, to the middle of the
    // fillet.
    const Spline byDepth = curveWith([](auto& p) { p.mSizeType = p.mAlternateSizeMode = 0, p.mAlternateSize = 3; });
    EXPECT_NEAR(norm(byDepth.point(0.5)), 3, 1e-6);
    EXPECT_EQ(curveWith([](auto& p) { p.mExplicitDegree = true, p.mDegree = 6; }).degree(), 6);
    EXPECT_EQ(curveWith([](auto& p) { p.mExplicitDegree = true, p.mDegree = 9; }, 4).degree(), 7);
    const Spline shaped = curveWith([](auto& p) { p.mEndShapeA = 1.5; }, 5);
    EXPECT_NEAR(distance(shaped.cv(1), shaped.cv(2)), 1.5 * distance(shaped.cv(0), shaped.cv(1)), 1e-9);

    // The first line climbs at 45 degrees. With the plane in use the 5 is counted in the xy plane
    // and the point lifted to z = 5; otherwise it is measured along the line itself.
    const auto inPlane = changed(filletOf(2), [](auto& p) { p.mUsePlane = 1; });
    EXPECT_TRUE(isNear(filletCurve(inPlane, line({}, {20, 0, 20})).startPoint(), {5, 0, 5}, 1e-9));
    EXPECT_NEAR(norm(filletCurve(filletOf(2), line({}, {20, 0, 20})).startPoint()), 5, 1e-9);
}

TEST(CurveFillet, RoundsTheCornerThatTheStartsMark) {
    const Spline fullX = line({-20, 0, 0}, {20, 0, 0}), fullY = line({0, -20, 0}, {0, 20, 0});
    // On a line from -20 to 20 the start 0.45 is x = -2, and the other start is y = 20, so the
    // corner between -x and +y is rounded.
    CurveFillet crossing(handle(fullX), handle(fullY), changed(filletOf(1), [](auto& p) { p.mStartA = 0.45; }));
    ASSERT_EQ(crossing.doFillet(), 0);
    expectRound(flatten(crossing.getResults().get()), {-5, 5, 0}, 5, 1e-4);
    // The fillet touches at x = -5 and y = 5: (-5 + 20) / 40 = 0.375 and (5 + 20) / 40 = 0.625.
    // Each range keeps the part away from the crossing, in rising order.
    EXPECT_TRUE(isNear(Vec3::load(crossing.ATrimRange(), 2), {0, 0.375, 0}, 1e-9));
    EXPECT_TRUE(isNear(Vec3::load(crossing.BTrimRange(), 2), {0.625, 1, 0}, 1e-9));

    const Spline quarter = arc({}, {10, 0, 0}, {0, 10, 0}, kPi / 2);
    // A circle of radius 2 resting on the x axis and touching the arc of radius 10 from inside has
    // its centre 8 from the origin, so x = sqrt(64 - 4). From outside the distance is 12, so x =
    // sqrt(144 - 4).
    const auto inside = changed(filletOf(1, 2), [](auto& p) { p.mStartA = 0; });
    expectRound(filletCurve(inside, kAlongX, quarter), {std::sqrt(60.0), 2, 0}, 2, 1e-4);
    expectRound(filletCurve(filletOf(1, 2), kAlongX, quarter), {std::sqrt(140.0), 2, 0}, 2, 1e-4);
    const auto below = changed(inside, [](auto& p) { p.mStartB = 3.2; });
    expectRound(filletCurve(below, kAlongX, fixtures::circle(10)), {std::sqrt(60.0), -2, 0}, 2, 1e-4);
    // The line covers x from 10 to 12, yet the fillet touches at x = 5: a line that stops short of
    // the corner is carried on to it.
    expectRound(filletCurve(filletOf(1), line({10, 0, 0}, {12, 0, 0})), {5, 5, 0}, 5, 1e-4);
}

TEST(CurveFillet, FailsWhenNothingFits) {
    EXPECT_FALSE(filletCurve(filletOf(1, 25)).valid());
    EXPECT_FALSE(filletCurve(filletOf(1, -1)).valid());
    EXPECT_FALSE(filletCurve(filletOf(1), kAlongX, line({0, 3, 0}, {20, 3, 0})).valid());
    EXPECT_FALSE(filletCurve(filletOf(1), kAlongX, kAlongX).valid());
    // On perpendicular lines a chord of 40 needs an offset of 40 / sqrt(2), about 28, which is
    // more than their length of 20.
    EXPECT_FALSE(filletCurve(changed(filletOf(1), [](auto& p) { p.mSizeType = 0, p.mAlternateSize = 40; })).valid());
    EXPECT_NE(CurveFillet().doFillet(), 0);
}

TEST(BlendParameters, CompareOnlyWhatTheirModesUse) {
    const CurveFilletParameters fillet = filletOf(2);
    EXPECT_TRUE(fillet == changed(fillet, [](auto& p) { p.mCenterRadius = p.mEndShapeA = 3, p.mDegree = 9; }));
    EXPECT_TRUE(fillet != changed(fillet, [](auto& p) { p.mFormFactor = 3; }));
    CurveFilletParameters assigned;
    EXPECT_TRUE((assigned = fillet) == fillet);

    const auto projected = changed(FreeformCurveParameters(), [](auto& p) { p.mParameterBMode = 1; });
    EXPECT_TRUE(projected == changed(projected, [](auto& p) { p.mParameterB = p.mBlendValue = 0.1; }));
    EXPECT_FALSE(projected == changed(projected, [](auto& p) { p.mShapeB = 2; }));
}

TEST(FreeformCurve, ContinuesTwoSkewArcs) {
    Spline a = arc({}, {3, 0, 0}, {0, 3, 0}, kPi / 2);
    // With the domain moved to [2, 6], the parameter 0.25 must be read as a fraction: 2 + 0.25 * 4
    // = 3, where the checks look.
    a.basis.setDomain({2, 6});
    const Spline b = arc({-4, 9, 2}, {0, 0, 2}, {1.2, 1.6, 0}, kPi / 2);
    FreeformCurveParameters p;
    p.mContinuityA = p.mContinuityB = 2;
    p.mShapeA = p.mShapeB = 0;
    p.mParameterA = 0.25;
    p.mMagnitudeB = 0.5;
    FreeformCurve blend(new skVom::CurveContact(handle(a)), new skVom::CurveContact(handle(b)), p);
    ASSERT_EQ(blend.doBlend(), 0);
    const Spline curve = flatten(blend.getResults().get());
    EXPECT_EQ(curve.degree(), 5);
    EXPECT_TRUE(isNear(curve.startPoint(), a.point(3), 1e-12));
    EXPECT_TRUE(isNear(curve.tangent(0), a.tangent(3), 1e-9));
    EXPECT_TRUE(isNear(curvatureAt(curve, 0), curvatureAt(a, 3), 1e-9));
    EXPECT_TRUE(isNear(cross(curve.tangent(1), b.tangent(0.5)), {}, 1e-9));
    EXPECT_TRUE(isNear(curvatureAt(curve, 1), curvatureAt(b, 0.5), 1e-9));
    // The magnitude is a factor on the distance between the two ends, so this derivative is half
    // the chord.
    EXPECT_NEAR(norm(curve.evaluate(1, 1).d1), 0.5 * distance(a.point(3), b.point(0.5)), 1e-9);
    EXPECT_EQ(FreeformCurve(new skVom::Contact, new skVom::CurveContact(handle(b)), p).doBlend(), 1);
}

TEST(FreeformCurve, LeavesADoubledControlPointAlongTheTangent) {
    // The first two control points coincide, so the first derivative at 0 vanishes and the
    // direction has to come from the third, which lies towards +y. The blend leaves the curve's
    // start backwards, hence -y.
    const Spline stalled = fixtures::bezier({{3, 5, 0}, {3, 5, 0}, {3, 9, 0}, {8, 9, 0}});
    FreeformCurve blend(new skVom::CurveContact(handle(stalled)), new skVom::CurveContact(handle(kAlongX)),
                        changed(FreeformCurveParameters(), [](auto& p) { p.mParameterA = 0; }));
    ASSERT_EQ(blend.doBlend(), 0);
    EXPECT_TRUE(isNear(flatten(blend.getResults().get()).tangent(0), {0, -1, 0}, 1e-9));
}

TEST(FreeformCurve, LeavesASurfaceTheWayItsShapeSays) {
    // On the unit cylinder, from (1, 0, 1) on a slanted curve, to a line of a wall.
    const sk::Reference<skVom::Contact> helix = new skVom::CurveOnSurfaceContact(
        handle(line({0, 0.5, 0}, {0.5, 0.5 + std::sqrt(0.125), 0}, {0, 1}, 2)), handle(fixtures::cylinder(1, 2)));
    const sk::Reference<skVom::Contact> wall =
        new skVom::SurfaceContact(handle(extruded(line({5, 3, -3}, {5, 3, 7}), {0, 1, 0})), 1, 0.0);
    const auto blendWith = [&](const std::function<void(FreeformCurveParameters&)>& change) {
        FreeformCurveParameters p;
        p.mParameterA = 0;
        p.mContinuityA = 2;
        FreeformCurve blend(helix, wall, changed(p, change));
        EXPECT_EQ(blend.doBlend(), 0);
        const Spline curve = flatten(blend.getResults().get());
        EXPECT_NEAR(curve.endPoint().z, 10 * blend.projectionParameter() - 3, 1e-9);
        return curve;
    };
    // Directions in the tangent plane: along the curve, across it, round the cylinder, towards the
    // other end, along the axis. The ends (1, 0, 1) and (5, 3, 2) differ by (4, 3, 1), which
    // flattens to (0, 3, 1).
    const Vec3 directions[] = {{0, 1, 1}, {0, 1, -1}, {0, 1, 0}, {0, 3, 1}, {0, 0, 1}};
    for (int shape = 0; shape < 5; ++shape) {
        const Spline curve = blendWith([&](auto& p) { p.mShapeA = shape; });
        const Vec3 direction = normalized(directions[shape]);
        EXPECT_TRUE(isNear(curve.tangent(0), direction, 1e-9)) << shape;
        // The normal curvature of a unit cylinder is the squared share of the direction that goes
        // round it: 0.5 at 45 degrees, 0.9 for (0, 3, 1), 0 along the axis.
        EXPECT_NEAR(curvatureAt(curve, 0).x, -direction.y * direction.y, 1e-9) << shape;
        EXPECT_TRUE(isNear(curve.tangent(1), {0, 1, 0}, 1e-9));
    }
    // Mode 1 projects the start at z = 1 onto the wall's line. A symmetric blend uses the first
    // end's parameter 0 again, which lies at z = 10 * 0 - 3.
    EXPECT_NEAR(blendWith([](auto& p) { p.mParameterBMode = 1; }).endPoint().z, 1, 1e-9);
    EXPECT_NEAR(blendWith([](auto& p) { p.mSymmetric = true; }).endPoint().z, -3, 1e-9);
    // sqrt(26) is the length of (4, 3, 1), the distance between the ends.
    const Spline doubled = blendWith([](auto& p) { p.mMagnitudeMode = 1, p.mBlendValue = 2; });
    EXPECT_NEAR(norm(doubled.evaluate(0, 1).d1), 2 * std::sqrt(26.0), 1e-9);
}

std::vector<Spline> piecesOf(nk_spline* first) {
    std::vector<Spline> pieces;
    for (const nk_spline* piece : ring(first)) pieces.push_back(flatten(piece));
    nk_db_bs_loop(&first);
    return pieces;
}

TEST(Arc, ComesInEqualPieces) {
    // The points lie at 0, 180 and 270 degrees, so the middle one forces the long way round. Three
    // equal pieces then end at 90, 180 and 270 degrees.
    const ArcSpec spec(Point(1, 0, 0), Point(-1, 0, 0), Point(0, -1, 0));
    EXPECT_TRUE(isNear(toVec(spec.normal()), {0, 0, 1}, 1e-12));
    EXPECT_NEAR(spec.sweepAngle(), 270, 1e-9);
    const Vec3 ends[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const bool exact : {true, false}) {
        const std::vector<Spline> pieces = piecesOf(exact ? createArcRational(spec, 3, 5) : createArc(spec, 3, 5, 1));
        ASSERT_EQ(pieces.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i].degree(), 5);
            EXPECT_EQ(pieces[i].rational, exact);
            expectRound(pieces[i], {}, 1, exact ? 1e-12 : 1e-4);
            EXPECT_TRUE(isNear(pieces[i].endPoint(), ends[i], 1e-12));
        }
    }
    expectRound(piecesOf(createArc(spec, 3, 3, 1)).at(0), {}, 1, 3e-4);
}

TEST(Arc, IsPlacedByEachKindOfInput) {
    const Point centre(1, 2, 3), above(1, 2, 5);
    const skLinear::Normal axis(-1, 0, 0);
    // The same quarter turn about -x, from +z to +y with radius 2, given in three ways. The point
    // (1, 9, 3) lies 7 from the centre, so it sets the direction of the end but not the radius;
    // the angles 90 and 180 count from the -y reference point.
    for (const ArcSpec& spec : {ArcSpec(centre, axis, above, Point(1, 9, 3)), ArcSpec(centre, axis, above, 90.0),
                                ArcSpec(centre, axis, Point(1, 0, 3), 90.0, 180.0)}) {
        EXPECT_TRUE(isNear(toVec(spec.start()), {1, 2, 5}, 1e-12));
        EXPECT_TRUE(isNear(toVec(spec.end()), {1, 4, 3}, 1e-12));
        // 450 degrees is a full turn and a quarter, so the end falls on the end of the quarter arc
        // again.
        const Spline turn = piecesOf(createArc_for_helix(spec, 450, 3, 20)).at(0);
        EXPECT_EQ(turn.basis.spans(), 20);
        EXPECT_TRUE(isNear(turn.endPoint(), {1, 4, 3}, 1e-12));
        expectRound(turn, {1, 2, 3}, 2, 1e-3);
    }
    EXPECT_TRUE(ArcSpec(centre, axis, above, 360.0).isValid());
    // Refused are an empty spec, three points on one line and a sweep just over a full turn; each
    // creator must return null for them.
    for (const ArcSpec& spec : {ArcSpec(), ArcSpec(centre, above, Point(1, 2, 9)), ArcSpec(centre, axis, above, 360.5)})
        EXPECT_FALSE(createArc(spec, 1, 5, 1) || createArcRational(spec, 1, 2) || createArc_for_helix(spec, 90, 5, 1));
}

}  // namespace
