/*
 * Reduces splines to the points they pass through, edits those points and interpolates new
 * splines, which are compared with the originals. A source record feeds an NKSplineEditPoint, and
 * rebuilt() takes ownership of the spline it calculates, validates it and flattens it for
 * comparison. The MC_ functions are also called directly, to build a spline from raw coordinates
 * and to watch how a list's sections follow its points.
 */
#include <nk/closest.h>
#include <nk/nk.h>
#include <nk/reshape.h>
#include <quillory/NKSplineEditPoint.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

using namespace fixtures;
using nk::Owned;
using nk::Spline;
using nk::Vec3;
using skQuilloryAlg::NKSplineEditPoint;

namespace {

// Keeps the control points and the domain but replaces the knots, so the curve's shape may change.
// Callers must compare against the returned spline, not the one passed in.
Spline withEvenKnots(Spline spline) {
    spline.basis =
        nk::Basis::uniform(spline.degree(), spline.basis.spans(), spline.domain(), spline.form == NK_PERIODIC);
    return spline;
}

Spline rebuilt(NKSplineEditPoint& editor) {
    const Owned<nk_spline> result(editor.calculateSpline());
    EXPECT_TRUE(isValid(result.get()));
    return nk::flatten(result.get());
}

// The sine term makes the steps in angle uneven, between about 0.5 and 1.1, so the chord lengths
// differ while no two points coincide.
std::vector<double> helix(int count) {
    std::vector<double> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 0.8 * i + 0.3 * std::sin(i);
        points.insert(points.end(), {std::cos(angle), std::sin(angle), 0.2 * angle});
    }
    return points;
}

}  // namespace

TEST(EditPoints, ACubicIsRebuiltFromItsPointsAndTangents) {
    for (const int form : {NK_OPEN, NK_PERIODIC}) {
        const Spline original = withEvenKnots(wavyCurve(3, 4, form));
        const auto source = record(original);
        NKSplineEditPoint editor(source.get(), false, true);
        const Spline result = rebuilt(editor);
        // Four spans give five points to pass through. Together with a tangent at each end that
        // makes the seven conditions an open cubic with seven control points needs.
        ASSERT_EQ(result.count(), 7);
        EXPECT_EQ(result.form, form);
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(isNear(result.cv(i), original.cv(i), 1e-10));
    }
}

TEST(EditPoints, ACornerSurvivesARebuild) {
    // The first piece arrives at (3, 0) along (1, -1) and the second leaves along (0, 1).
    // Smoothing across that point would move the control points beside it.
    const Spline original = joined(bezier({{0, 0}, {1, 1}, {2, 1}, {3, 0}}), bezier({{3, 0}, {3, 2}, {4, 3}, {6, 3}}));
    const auto source = record(original);
    NKSplineEditPoint editor(source.get(), false, true);
    const Spline result = rebuilt(editor);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(isNear(result.cv(i), original.cv(i), 1e-12));
}

TEST(EditPoints, EveryDegreePassesThroughThePointsAtTheirChordLengths) {
    for (const int count : {2, 8, 500}) {
        const std::vector<double> points = helix(count);
        for (const int degree : {1, 2, 3, 4, 5, 7}) {
            const Owned<nk_spline> spline(MC_edit_point_build_spline(points.data(), count, 0, 0, 0, degree));
            ASSERT_TRUE(isValid(spline.get())) << count << " points, degree " << degree;
            EXPECT_EQ(spline->degree, degree);
            double t = 0;
            for (int i = 0; i < count; ++i) {
                // The parameter of a point is the sum of the chords before it, so the spline must
                // be evaluated at that running length and not at i.
                if (i > 0) t += nk_v_dist(&points[3 * i - 3], &points[3 * i], 3);
                ASSERT_TRUE(isNear(nk::evaluateCurve(spline.get(), t)->point, Vec3::load(&points[3 * i]), 1e-8));
            }
        }
    }
}

TEST(EditPoints, CopesWithOnePointAndWithRepeatedPoints) {
    const double points[] = {1, 2, 3, 1, 2, 3, 4, 0, 0, 5, 5, 0};
    for (const int degree : {1, 2, 3, 5}) {
        const Owned<nk_spline> single(MC_edit_point_build_spline(points, 1, 0, 0, 0, degree));
        ASSERT_TRUE(isValid(single.get()));
        EXPECT_EQ(single->last, single->first);
        const Owned<nk_spline> repeated(MC_edit_point_build_spline(points, 4, 0, 0, 0, degree));
        ASSERT_TRUE(isValid(repeated.get())) << degree;
        // The first two points coincide, so the chord between them has no length. Searching for
        // the closest point avoids relying on the parameter given to (4, 0, 0).
        EXPECT_LT(closestPoint(nk::flatten(repeated.get()), {4, 0, 0}).distance, 1e-8);
    }
    EXPECT_EQ(MC_edit_point_build_spline(points, 0, 0, 0, 0, 3), nullptr);
    EXPECT_EQ(MC_edit_point_build_spline(points, 4, 0, 0, 0, 0), nullptr);
}

TEST(EditPoints, APeriodicSplineStaysPeriodicWhenItsSeamIsDeleted) {
    // A closed editor deletes the seam's point at both ends, and the loop still runs through every other point.
    for (const bool closed : {false, true})
        for (const int degree : {1, 2, 3, 4, 5}) {
            const Spline original = withEvenKnots(wavyCurve(degree, 9, NK_PERIODIC));
            const auto source = record(original);
            NKSplineEditPoint editor(source.get(), closed, false);
            // The knots lie at whole numbers, so 0.5 matches none and is refused, while 0 is the
            // seam.
            EXPECT_FALSE(editor.deleteKnot(0.5));
            EXPECT_TRUE(editor.deleteKnot(0));
            const Spline result = rebuilt(editor);
            EXPECT_EQ(result.form, NK_PERIODIC);
            const std::vector<double> knots = result.basis.breakpoints();
            // Without point 0, eight distinct points remain, and the new seam lies at the old
            // point 1. Breakpoint i - 1 of the result therefore belongs to point i of the
            // original.
            for (int i = 1; i < 9; ++i)
                EXPECT_TRUE(isNear(result.point(knots[i - 1]), original.point(i), 1e-9)) << degree << ' ' << closed;
        }
}

TEST(EditPoints, ACopyIsIndependentAndTooFewPointsInvalidate) {
    const auto source = record(withEvenKnots(wavyCurve(3, 4, NK_CLOSED)));
    NKSplineEditPoint editor(source.get(), true, false);
    NKSplineEditPoint copy(nullptr, false, false);
    copy = editor;
    // The deletion itself succeeds. The closed editor drops the point at both ends, leaving three
    // of five, and the shortage shows as a null spline. The copy still holds all its points and
    // gives four spans.
    EXPECT_TRUE(editor.deleteKnot(4));
    EXPECT_EQ(editor.calculateSpline(), nullptr);
    EXPECT_FALSE(editor.valid());
    EXPECT_EQ(rebuilt(copy).basis.spans(), 4);
}

TEST(EditPoints, SectionsFollowAdditionsAndDeletions) {
    const auto source = record(withEvenKnots(wavyCurve(3, 4)));
    nk_bs_ins_kn(2, 2, source.get());
    MC_Edit_Point_List* list = MC_edit_point_list_create(source.get(), 0, 2, 2);
    ASSERT_EQ(MC_edit_point_num_points(list), 5);
    MC_Edit_Point* junction = MC_edit_point_find(list, nk_find_cnode(source.get(), 2), 1);
    // Both sections share the junction: it ends the first and starts the second.
    ASSERT_EQ(list->sections->last, junction);
    ASSERT_EQ(list->sections->next->first, junction);

    const double far[] = {9, 9, 9};
    ASSERT_TRUE(MC_edit_point_append(list, far) && MC_edit_point_prepend(list, far) &&
                MC_edit_point_prepend(list, far));
    // The two prepended points coincide, so their distance would give equal parameters. A gap of
    // NK_tol_dist2 keeps them apart.
    EXPECT_NEAR(list->points->next->parameter - list->points->parameter, NK_tol_dist2, 1e-14);
    // Without the junction the two sections become one, which must reach to the list's last point.
    MC_edit_point_delete(list, junction);
    EXPECT_EQ(list->sections->next, nullptr);
    EXPECT_EQ(list->sections->last, MC_edit_point_last(list));
    EXPECT_EQ(std::pair(list->sections->start_condition, list->sections->end_condition), std::pair(0, 0));

    while (list->points) MC_edit_point_delete(list, list->points);
    EXPECT_FALSE(MC_edit_point_append(list, far));
    // The new, empty list goes in front, so the search starts there and has to pass it to find the
    // list made from source.
    nk::link(MC_edit_point_list_create(nullptr, 0, 0, 0), list);
    EXPECT_EQ(MC_edit_point_list_find(list->prev, source.get()), list);
    MC_edit_point_list_free(&list, 1);
    EXPECT_EQ(list, nullptr);
}
