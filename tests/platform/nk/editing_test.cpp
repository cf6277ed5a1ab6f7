/*
 * Edits splines, composite curves and surfaces and checks that their shape survives. On the usual
 * path a fixture becomes a linked record, nk_ functions change it in place, isValid checks its
 * structure, and flatten turns it back so that deviation can compare it with the untouched
 * original. Dividing hands back a new piece, and merging takes one over through the pointer it is
 * given.
 */
#include <gmock/gmock.h>
#include <nk/nk.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

using namespace fixtures;
using namespace nk;

namespace {

/// Every form, with few and many spans, and an unclamped open curve.
std::vector<Spline> curves() {
    std::vector<Spline> all;
    // Both span counts are multiples of 3, so the last argument depends on the degree alone: false
    // for 3, true for 1, 2 and 5.
    for (const int degree : {1, 2, 3, 5})
        for (const int form : {NK_OPEN, NK_CLOSED, NK_PERIODIC})
            for (const int spans : {3, 9}) all.push_back(wavyCurve(degree, spans, form, (degree + spans) % 3 != 0));
    all.push_back(wavyCurve(3, 5, NK_PERIODIC, true));
    // Relabelling a periodic curve as open keeps its periodic knots, which gives the unclamped
    // open case.
    all.back().form = NK_OPEN;
    return all;
}

std::string nameOf(const Spline& spline) {
    return "degree " + std::to_string(spline.degree()) + ", spans " + std::to_string(spline.basis.spans()) + ", form " +
           std::to_string(spline.form);
}

}  // namespace

TEST(KnotInsertion, KeepsTheShapeTheNodesAndPeriodicity) {
    for (const Spline& original : curves()) {
        SCOPED_TRACE(nameOf(original));
        const auto spline = record(original);
        const nk_cnode* second = spline->first->next;
        const double* secondKnot = second->knot;
        const int degree = original.degree();
        const double end = original.domain().hi;
        // The second argument is the multiplicity to reach, capped at degree + 1, and the result
        // is the number of knots added. For a cubic, asking for 9 adds 4, while asking for 3 at
        // the second knot adds 2: an offset of 1e-10 is within tolerance, so the knot already
        // there counts.
        EXPECT_EQ(nk_bs_add_knot(0.05, 1, spline.get(), 1e-9), 1);
        EXPECT_EQ(nk_bs_add_knot(end - 0.1, 9, spline.get(), 1e-9), degree + 1);
        EXPECT_EQ(nk_bs_add_knot(*secondKnot + 1e-10, degree, spline.get(), 1e-9), degree - 1);
        EXPECT_EQ(nk_bs_add_knot(end + 0.1, 1, spline.get(), 1e-9), 0);
        nk_bs_add_knot(0, 2, spline.get(), 1e-9);
        nk_bs_add_knot(end, 3, spline.get(), 1e-9);
        ASSERT_TRUE(isValid(spline.get()));
        // Existing knots must keep their storage, so that pointers taken before an insertion still
        // hold.
        EXPECT_EQ(second->knot, secondKnot);
        EXPECT_LT(deviation(original, flatten(spline.get())), 1e-12);
        EXPECT_TRUE(original.form != NK_PERIODIC || basisOf(spline.get()).isPeriodic());
    }
}

TEST(KnotInsertion, SplicesALineIntoASurface) {
    for (const int form : {NK_OPEN, NK_PERIODIC}) {
        const Surface original = wavySurface(3, 5, form, true);
        const auto surface = record(original);
        EXPECT_EQ(nk_srf_add_knu(0.3, 2, surface.get(), 1e-9), 2);
        EXPECT_EQ(nk_srf_add_knv(2.5, 3, surface.get(), 1e-9), 3);
        ASSERT_TRUE(isValid(surface.get()));
        EXPECT_EQ(nk_mlt_kn_srf(nk_find_snode(surface.get(), 0.3, 2.5), 1), 3);
        EXPECT_LT(deviation(original, flatten(surface.get())), 1e-12);
    }
}

TEST(Editing, ElevationClampingAndReversalKeepTheShape) {
    for (const Spline& original : curves()) {
        SCOPED_TRACE(nameOf(original));
        const auto spline = record(original);
        ASSERT_TRUE(nk_set_deg_bs(spline.get(), original.degree() + 2));
        ASSERT_TRUE(isValid(spline.get()));
        EXPECT_EQ(spline->form, original.form);
        // Raising the degree by 2 must take a simple interior knot to multiplicity 3, or the basis
        // would be too smooth there to hold the original shape.
        EXPECT_EQ(basisOf(spline.get()).multiplicity(original.basis.breakpoints()[1]), 3);
        EXPECT_LT(deviation(original, flatten(spline.get())), 1e-12);

        nk_bs_mek(spline.get(), 0);
        nk_bs_rev_dir(spline.get());
        ASSERT_TRUE(isValid(spline.get()));
        const Spline backwards = flatten(spline.get());
        EXPECT_TRUE(backwards.basis.isClamped());
        EXPECT_TRUE(isNear(backwards.point(0.4), original.point(original.domain().hi - 0.4), 1e-12));
    }
}

TEST(Editing, DivisionMergingAndKnotRemovalUndoEachOther) {
    for (const Spline& original : curves()) {
        SCOPED_TRACE(nameOf(original));
        // A bare pointer, because the merge below takes this piece over and sets the pointer to
        // null.
        nk_spline* upper = toRecord(original);
        // A cut at the start of the domain has nothing to split off and returns its input; a cut
        // outside the domain returns null.
        EXPECT_EQ(nk_bs_div(upper, 0), upper);
        EXPECT_EQ(nk_bs_div(upper, -1), nullptr);
        const Owned<nk_spline> lower(nk_bs_div(upper, 1.5));
        EXPECT_EQ(domainOf(*lower), (Interval{0, 1.5}));
        EXPECT_LT(deviation(flatten(upper), original), 1e-12);
        // Once shifted to start at 10, the upper piece no longer adjoins the lower one in
        // parameter, and the merge must still join them.
        nk_bs_chv_ln(upper, 10, 10 + domainOf(*upper).length());
        ASSERT_EQ(nk_bs_tmerge(lower.get(), &upper), 0);
        EXPECT_EQ(upper, nullptr);
        // The cut raised the knot at 1.5 to the degree, and removal must take out just those
        // knots: 3 for a cubic.
        EXPECT_EQ(nk_bs_rem_kn_red(lower.get(), 1e-9), original.degree());
        ASSERT_TRUE(isValid(lower.get()));
        EXPECT_LT(deviation(original, flatten(lower.get())), 1e-11);
    }
}

TEST(Editing, KnotRemovalStaysWithinItsTolerance) {
    for (const int form : {NK_OPEN, NK_PERIODIC}) {
        const Spline original = wavyCurve(3, 60, form, true);
        for (const double tolerance : {1.0, 2.0}) {
            const Spline reduced = simplified(original, tolerance);
            EXPECT_LT(reduced.count(), original.count());
            EXPECT_LE(deviation(original, reduced), tolerance);
            EXPECT_TRUE(isValid(record(reduced).get()));
        }
    }
    auto broken = record(circle());
    // Three knots are one more than the circle's degree, so the two sides no longer share a
    // control point. Removal has to notice that they still meet and take out all three.
    nk_bs_add_knot(1.5, 3, broken.get(), 0);
    EXPECT_EQ(nk_bs_rem_kn_red(broken.get(), 1e-9), 3);
}

TEST(Editing, ARangeBeyondTheDomainExtendsOrWraps) {
    const Spline open = wavyCurve(3, 4, NK_OPEN, true), periodic = wavyCurve(3, 6, NK_PERIODIC, true);
    // The open curve is extrapolated past both ends, while the periodic one, of period 6, runs
    // from 4.5 across the seam to 8, which is parameter 2 again.
    EXPECT_LT(deviation(restricted(open, {-0.2, 4.1}), open), 1e-11);
    EXPECT_LT(deviation(restricted(periodic, {4.5, 8}), periodic), 1e-12);
    EXPECT_FALSE(restricted(open, {2, 2}).valid());
}

TEST(Editing, CompatibleSplinesShareABasisAndKeepTheirShapes) {
    std::vector<Spline> splines{wavyCurve(3, 4), circle(), wavyCurve(2, 4, NK_PERIODIC)};
    const std::vector<Spline> originals = splines;
    makeCompatible(splines);
    for (std::size_t i = 0; i < splines.size(); ++i) {
        EXPECT_EQ(splines[i].basis, splines[0].basis);
        EXPECT_LT(deviation(splines[i], originals[i]), 1e-12);
    }
}

TEST(Editing, EndWeightsChangeTheSpeedButNotTheShape) {
    const auto spline = record(circle());
    nk_bs_wtab(spline.get(), 2, 0.5);
    const Spline result = flatten(spline.get());
    EXPECT_NEAR(result.weight(0), 2, 1e-14);
    EXPECT_NEAR(result.weight(8), 0.5, 1e-14);
    for (const double t : {0.3, 1.7, 3.9}) EXPECT_NEAR(norm(result.point(t)), 1, 1e-14);
    // Both curves trace the same circle but reach different points at equal parameters, so they do
    // not count as the same. Raising the degree moves no point, so the next comparison succeeds.
    EXPECT_FALSE(nk_q_bs_same(spline.get(), record(circle()).get(), 1e-6));
    EXPECT_TRUE(nk_q_bs_same(record(elevated(circle(), 4)).get(), record(circle()).get(), 1e-12));
}

TEST(CompositeCurve, MergesOnlyThePiecesThatMeet) {
    // The first line ends where the half circle starts, at (1, 0), so those two become one piece
    // and the distant line stays apart. Counting from 10, they take 10 to 11, 11 to 13 and 13 to
    // 14, which puts the arc's middle (0, 1) at 12.
    const Spline pieces[] = {line({2, -1, 0}, {1, 0, 0}), restricted(circle(), {0, 2}), line({5, 5, 0}, {6, 5, 0})};
    const Owned<nk_curve> curve(toCurve(pieces));
    nk_crv_bs_merge(10, curve.get());
    ASSERT_TRUE(isValid(curve.get()));
    ASSERT_EQ(curve->count, 2);
    EXPECT_TRUE(isNear(evaluateCurve(curve.get(), 12)->point, {0, 1, 0}, 1e-14));

    nk_crv_rev_dir(curve.get());
    EXPECT_TRUE(isNear(evaluateCurve(curve.get(), 10.25)->point, {5.75, 5, 0}, 1e-14));
    // After the reversal 11 is the joint between the two pieces and 12.5 lies inside one. The
    // curve keeps the part above a cut, so the second cut works on what the first left.
    for (const double t : {11.0, 12.5}) {
        const Owned<nk_curve> lower(nk_crv_div(curve.get(), t));
        EXPECT_TRUE(isValid(lower.get()));
        EXPECT_EQ(domainOf(*lower->first).hi, t);
        EXPECT_EQ(domainOf(*curve->first).lo, t);
    }
    nk_crv_dim_down(curve.get(), 2);
    nk_crv_dim_up(curve.get(), 7);
    ASSERT_TRUE(isValid(curve.get()));
    EXPECT_TRUE(isNear(evaluateCurve(curve.get(), 14)->point, {2, -1, 7}, 1e-14));
}

TEST(SurfaceEditing, TrimmedHalvesMergeBackAcrossDifferentKnots) {
    const Surface original = wavySurface(3, 5, NK_PERIODIC, true);
    const auto left = record(original);
    // This copy has a higher degree in v, so the halves have different knots until the merge
    // reconciles them. Its far corner (9, 9) lies beyond the domain and must still be accepted.
    nk_surface* right = nk_srf_deg_up_v(left.get());
    const double start[] = {0, 0}, seamTop[] = {2.2, 3}, seamBottom[] = {2.2, 0}, end[] = {9, 9};
    ASSERT_TRUE(nk_srf_sub_trim(start, seamTop, left.get()));
    ASSERT_TRUE(nk_srf_sub_trim(seamBottom, end, right));
    EXPECT_FALSE(nk_srf_srf_chku(left.get(), right));
    ASSERT_TRUE(nk_srf_mrg_u(left.get(), &right));
    ASSERT_TRUE(isValid(left.get()));
    EXPECT_LT(deviation(original, flatten(left.get())), 1e-12);
    nk_set_formuv(left.get());
    EXPECT_EQ(std::pair(left->formU, left->formV), std::pair(1, 0));
}

TEST(SurfaceEditing, ASpanBecomesABezierPatchAndPowerCoefficients) {
    const Surface original = wavySurface(2, 5, NK_PERIODIC, true);
    const auto surface = record(original);
    int error = 1;
    // Called for its side effect: it leaves current on the span that the conversion then takes.
    nk_find_snode(surface.get(), 0.1, 2.9);
    const Owned<nk_surface> patch(nk_srf_sp_to_Bez(surface.get(), nullptr, &error));
    ASSERT_EQ(error, 0);
    EXPECT_LT(deviation(flatten(patch.get()), original), 1e-12);

    ASSERT_TRUE(nk_srf_Bez_to_pow(patch.get()));
    double sum[4] = {};
    int index = 0;
    // Coefficients arrive with u running fastest and the weight as fourth component. Entry 5, for
    // example, is scaled by 0.3 squared times 0.6, and the finished sum is divided by its weight.
    forEachCv(*patch, [&](const double* cv) {
        nk_V_peq(sum, std::pow(0.3, index % 3) * std::pow(0.6, index / 3), cv, 4);
        ++index;
    });
    EXPECT_TRUE(isNear(Vec3::load(sum) / sum[3], original.point(domainOf(*patch).at(0.3, 0.6)), 1e-12));

    // The last node starts no span, so the conversion has to fail.
    surface->current = surface->last;
    EXPECT_EQ(nk_srf_sp_to_Bez(surface.get(), nullptr, &error), nullptr);
    EXPECT_NE(error, 0);
}

TEST(SurfaceEditing, FindsIsocurvesAndPoles) {
    const auto ball = record(sphere(2));
    EXPECT_LT(deviation(flatten(Owned<nk_spline>(nk_bs_srf_v(1, ball.get())).get()), circle(2)), 1e-14);
    EXPECT_EQ(nk_bs_srf_u(4.5, ball.get()), nullptr);
    nk_set_poleuv(ball.get());
    EXPECT_EQ(std::pair(ball->poleU, ball->poleV), std::pair(0, 3));
}
