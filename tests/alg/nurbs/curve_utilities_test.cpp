/*
 * Exercises routines that edit linked spline records in place: splitting and attaching, chaining,
 * corner arcs, plane normals, periodic overlap, cutting lists and repair. Most tests build a
 * record from a value, edit it, then validate it or flatten it back for comparison. Several
 * routines pass splines through pointers to pointers, so the tests also follow who holds a piece
 * after a call and what a refused call leaves behind.
 */
#include <nk/ArcLength.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/reshape.h>
#include <quillory/copyAsPolyline.h>
#include <quillory/mc_connect.h>
#include <quillory/mc_curve_list.h>
#include <quillory/mc_edit_point.h>
#include <quillory/mc_fix_close_cvs.h>
#include <quillory/tr_fix_curve.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

using namespace fixtures;
using nk::flatten;
using nk::line;
using nk::Owned;
using nk::Spline;
using nk::Vec3;

TEST(DetachAndAttach, SplitAndRestoreTheSamePoints) {
    for (const Spline& original : {circle(), periodicCubic(), wavyCurve(1, 4), wavyCurve(5, 4, NK_PERIODIC, true)}) {
        // The curves run over [0, 4]; 1.3 falls inside a span and 2.0 on a breakpoint.
        for (const double t : {1.3, 2.0}) {
            const auto lower = record(original);
            nk_spline* upper = nullptr;
            // A periodic curve is split one period later, and the domain checks below expect the
            // parameter to be brought back to t.
            MC_detach_left(original.form == NK_PERIODIC ? t + 4 : t, lower.get(), &upper);
            ASSERT_TRUE(isValid(lower.get()));
            ASSERT_TRUE(isValid(upper));
            EXPECT_NEAR(nk::domainOf(*lower).hi, t, 1e-15);
            // Compared with the other half's own end and not with t, because both halves must
            // carry the identical number at the split.
            EXPECT_EQ(nk::domainOf(*upper), (nk::Interval{nk::domainOf(*lower).hi, 4}));
            EXPECT_LT(deviation(flatten(upper), original), 1e-12);
            ASSERT_TRUE(MC_attach_left(lower.get(), &upper));
            EXPECT_LT(deviation(original, flatten(lower.get())), 1e-12);

            nk_spline* front = nullptr;
            // Splits the curve that was just rejoined, this time with the front part handed out
            // and the record keeping the rest.
            MC_detach_right(t, &front, lower.get());
            ASSERT_TRUE(MC_attach_right(&front, lower.get()));
            // Attaching absorbs the piece and clears the caller's pointer, so it must not be freed
            // again.
            EXPECT_EQ(front, nullptr);
            EXPECT_LT(deviation(original, flatten(lower.get())), 1e-12);
        }
    }
}

TEST(DetachAndAttach, EndsAndMismatchesChangeNothing) {
    const auto round = record(circle());
    const auto flat = record(line({1, 0}, {2, 0}, {0, 1}, 2));
    nk_spline* out = nullptr;
    MC_detach_left(4, round.get(), &out);
    EXPECT_EQ(out, nullptr);
    // A split at the start hands back the record itself and not a copy, so out does not own
    // anything here. Attaching it to itself is then refused.
    MC_detach_left(0, round.get(), &out);
    EXPECT_EQ(out, round.get());
    EXPECT_FALSE(MC_attach_left(round.get(), &out));
    EXPECT_TRUE(MC_attach_left(round.get(), nullptr));
    EXPECT_FALSE(MC_attach_left(flat.get(), &out));
    // The refused attachment must not have raised the degree of the line on the way.
    EXPECT_EQ(flat->degree, 1);
}

TEST(MergeReorder, ChainsPiecesInAnyOrderAndDirection) {
    const Spline pieces[] = {line({3, 0}, {2, 0}), line({0, 0}, {1, 0}), circle(1, {0, 9}),
                             bezier({{2, 0}, {1.5, 0}, {1, 0}}), line({3, 0, 1}, {4, 0, 1})};
    const Owned<nk_curve> curve(nk::toCurve(pieces));
    MC_crv_bs_merge_reorder(curve.get());
    ASSERT_TRUE(isValid(curve.get()));
    // The two lines and the reversed quadratic between them become one spline from 0 to 3. The
    // circle stays apart, and so does the last line, which starts above the end of the chain by 1
    // in z.
    EXPECT_EQ(curve->count, 3);
    EXPECT_NEAR(nk_len_bs(curve->first, 0, nullptr), 3, 1e-12);
}

TEST(ConnectingArc, RoundsACornerAtTheSpeedOfTheFirstSpline) {
    // The first spline covers length 1 in 0.5 of parameter, so its speed is 2. The quarter circle
    // of radius 1 is pi / 2 long and therefore takes pi / 4 of parameter.
    const auto a = record(elevated(line({-1, 1}, {0, 1}, {0, 0.5}), 3)), b = record(line({1, 0}, {1, -1}));
    double normal[] = {0, 0, 1};
    nk_spline* out = nullptr;
    ASSERT_EQ(Mc_connect_create_arc(a.get(), b.get(), &out, 1, 1, normal), 1);
    // Moves the arc into an owner and clears out, so the last check can show that none of the
    // calls below produced a spline.
    const Spline arc = flatten(Owned<nk_spline>(std::exchange(out, nullptr)).get());
    EXPECT_EQ(arc.degree(), 3);
    EXPECT_NEAR(arc.domain().length(), nk::kPi / 4, 1e-10);
    EXPECT_TRUE(isNear(arc.point(arc.domain().mid()), {std::sqrt(0.5), std::sqrt(0.5)}, 1e-12));

    // The refusals differ: 0 for ends only 0.005 apart, -2 for a null spline, -3 without a normal
    // and -5 when the second line continues the first straight on.
    EXPECT_EQ(Mc_connect_create_arc(a.get(), record(line({0, 1.005}, {0, 2})).get(), &out, 1, 1, normal), 0);
    EXPECT_EQ(Mc_connect_create_arc(a.get(), nullptr, &out, 1, 1, normal), -2);
    EXPECT_EQ(Mc_connect_create_arc(a.get(), b.get(), &out, 1, 0, nullptr), -3);
    EXPECT_EQ(Mc_connect_create_arc(a.get(), record(line({1, 1}, {2, 1})).get(), &out, 1, 1, normal), -5);
    EXPECT_EQ(out, nullptr);
}

TEST(CurvePlane, ComesFromTheFirstBendOrTheDefault) {
    // The first polyline skips its doubled point and bends from y to z, which gives x. A real bend
    // overrides the default even when it points the opposite way. A straight line takes the
    // default, unless it runs along it, and then y is used. A single point returns 0 with the
    // default.
    const struct {
        Spline curve;
        int result;
        Vec3 normal;
    } cases[] = {
        {polyline({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}), 1, {1, 0, 0}},
        {reversed(periodicCubic()), 1, {0, 0, -1}},
        {withDimension(reversed(circle()), 2), 1, {0, 0, -1}},
        {line({}, {1, 0, 0}), 1, {0, 0, 1}},
        {line({}, {0, 0, 1}), 1, {0, 1, 0}},
        {line({}, {0, 0, -1}), 1, {0, 1, 0}},
        {line({}, {}), 0, {0, 0, 1}},
    };
    for (const auto& each : cases) {
        const auto spline = record(each.curve);
        const double up[] = {0, 0, 1};
        double normal[3];
        EXPECT_EQ(curve_plane_normal_with_default(spline.get(), spline->first, normal, up), each.result);
        EXPECT_TRUE(isNear(Vec3::load(normal), each.normal, 1e-14));
        // These two global flags have to be clear again after each call, or they would affect the
        // next one.
        EXPECT_FALSE(get_offset_reverse() || get_unit_vec_retry());
    }
}

TEST(CurvePlane, TheLegAtTheEndOfAChainGoesOn) {
    const auto open = record(polyline({{0, 0}, {0, 2}, {0, 2}})), periodic = record(periodicCubic());
    double leg[3];
    // The last node has no successor and its neighbour coincides with it, so the direction must
    // come from the leg before them.
    ASSERT_TRUE(cnode_unit_vec(open.get(), open->last, 0, leg));
    EXPECT_EQ(Vec3::load(leg), (Vec3{0, 1, 0}));
    ASSERT_TRUE(cnode_unit_vec(periodic.get(), nk::tailOf(*periodic), 0, leg));
    EXPECT_TRUE(isNear(Vec3::load(leg), normalized(Vec3{1, -1}), 1e-15));
}

TEST(PeriodicOverlap, IsRestoredFromEitherEnd) {
    const auto spline = record(periodicCubic());
    spline->last->cv[2] = 5;
    // The two routines copy in opposite directions. This one carries the 5 from the end to the
    // start; the next takes the start as correct and passes the 7 on.
    match_periodic_curve_overlap_back(spline.get());
    EXPECT_EQ(spline->first->cv[2], 5);
    spline->first->next->cv[2] = 7;
    match_periodic_curve_overlap(spline.get());
    EXPECT_TRUE(isValid(spline.get()));

    const auto surface = record(transposed(wavySurface(2, 5, NK_PERIODIC, true)));
    surface->first->nextU->nextV->cv[3] = 9;
    match_periodic_surface_overlap(surface.get());
    EXPECT_TRUE(isValid(surface.get()));
}

TEST(CurveLists, AreCutByALineAndThinnedInStep) {
    const Owned<nk_crvs_list> list(nk_bld_crvl(nk::toCurve(circle()))),
        images(nk_bld_crvl(nk::toCurve(periodicCubic())));
    // The line y = 0.5 meets the circle at 30 and 150 degrees. With the start of the circle as a
    // further end, that makes three pieces, and the images are cut at the same parameters.
    MC_cut_curve_list_multiple(list.get(), images.get(), list.get(), -2, 0.5, 2, 0.5);
    ASSERT_EQ(list->count, 3);
    ASSERT_EQ(images->count, 3);
    const Spline top = flatten(list->first->next->curve->first);
    EXPECT_TRUE(isNear(top.startPoint(), {std::sqrt(0.75), 0.5}, 1e-12));
    EXPECT_TRUE(isNear(top.endPoint(), {-std::sqrt(0.75), 0.5}, 1e-12));
    MC_cut_curve_list(list.get(), -2, 0.5, 2, 0.5);
    // The pieces already end on the line, so cutting again adds nothing.
    EXPECT_EQ(list->count, 3);

    // Flag 0 removes the pieces whose y lies in [0.5, 2], here the top arc, and its partner among
    // the images goes too. The second piece of the images therefore starts where the arc ended.
    // Flag 1 removes the pieces outside the range instead.
    EXPECT_TRUE(MC_trim_curve_list_value_multiple(list.get(), images.get(), list.get(), 0, 1, 0.5, 2));
    EXPECT_EQ(nk::domainOf(*images->first->next->curve->first).lo, top.domain().hi);
    EXPECT_FALSE(MC_trim_curve_list_value(list.get(), 0, 1, 0.5, 2));
    EXPECT_TRUE(MC_trim_curve_list_value(list.get(), 1, 1, 0.5, 2));
    EXPECT_EQ(list->first, nullptr);
    // One list is empty by now while the other holds two pieces. The call returns false and leaves
    // both in place.
    EXPECT_FALSE(MC_trim_curve_list_value_multiple(images.get(), list.get(), images.get(), 1, 1, 5, 6));
    EXPECT_EQ(images->count, 2);
}

TEST(CurveRepair, PartsDoubledEndsAndDropsPoints) {
    const Spline doubled = bezier({{0, 0}, {0, 0}, {0, 3}, {2, 3}});
    const Spline pieces[] = {line({}, {}), joined(doubled, line({2, 3}, {2, 3})), restricted(circle(), {0, 2})};
    const Owned<nk_curve> curve(nk::toCurve(pieces));
    // The prev of the first spline leads to the last one, so this remembers the intact piece by
    // address.
    const nk_spline* sound = curve->first->prev;
    MC_curve_fix_close_cvs(curve.get());
    ASSERT_TRUE(isValid(curve.get()));
    ASSERT_EQ(curve->count, 2);
    EXPECT_EQ(curve->first->next, sound);
    EXPECT_EQ(curve->first->spans, 1);
    // The doubled point is moved by the distance tolerance towards its next distinct neighbour,
    // just enough to part the two.
    EXPECT_TRUE(isNear(flatten(curve->first).cv(1), {0, NK_tol_dist}, 1e-18));

    // The extra knot makes two spans without changing the shape, and the repair brings the spline
    // back to one.
    nk_bs_ins_kn(0.5, 1, curve->first);
    EXPECT_EQ(TR_fixBadCurve(curve.get(), 1), 0);
    EXPECT_EQ(curve->first->spans, 1);
}

TEST(PolylineCopies, CarryTheParametersAsKnots) {
    const Spline original = wavyCurve(1, 3);
    skGeom::Polyline points;
    // An empty polyline gives no spline, and a curved spline is refused as a polyline.
    EXPECT_FALSE(skVek::copyAsSpline(points));
    EXPECT_FALSE(skVek::copyAsPolyline(points, record(circle()).get()));
    ASSERT_TRUE(skVek::copyAsPolyline(points, record(original).get()));
    EXPECT_EQ(points.getNumVertices(), 4);
    // A deviation of exactly 0 means that points and parameters survive both copies without
    // rounding.
    EXPECT_EQ(deviation(original, flatten(skVek::copyAsSpline(points).get())), 0);
}
