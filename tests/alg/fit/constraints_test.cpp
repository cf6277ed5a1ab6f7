/*
 * Checks the linear equations that surface constraints yield, first for single constraints, then
 * for lists, groups, paired lists and the extractor that joins several surfaces, and last the
 * cleaners that pick constraints out of a list. The list, pair and extractor cases tag each
 * constraint with a number that comes back unscaled in the right side, so an expected vector shows
 * which constraint landed in which row. Unless a case gives another u, these constraints sit at
 * (0, 0) of a flat bicubic, where only the first of its 16 control points has weight.
 */
#include "fit_samples.h"

#include <quillory/TsurfCleanConstr.h>

#include <numbers>

namespace {

/// One row that holds its own number in its first column and on the right.
struct NumberedInequality : TlpSurfaceConstraint {
    explicit NumberedInequality(double value) : TlpSurfaceConstraint('G', 1), number(value) {}

    // Writes through `rows[0]` because the caller decides where the row lands. Column 0 counts
    // from the surface's own first column: in the extractor test the 8 of the second surface turns
    // up in column 48.
    int computeEquationsDot(const TsplineSurface&, const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                            SCharVec& senses) override {
        lhs(rows[0], 0) = rhs[rows[0]] = number;
        senses[rows[0]] = sense();
        return 1;
    }

    double number;
};

/// An unscaled constraint that shows its `number` in the right side.
TsurfaceConstraint* numbered(double number, int isExact = 0, double u = 0) {
    // The empty original makes the constraint absolute. With scaling on, the tolerance could
    // change the row and the number could not be read back.
    auto* const constraint = position({number, 0, 0}, u, 0, {}, isExact);
    constraint->doScaling() = 0;
    return constraint;
}

}  // namespace

TEST(Constraints, ScaleTheirRowsAndMeasureTheirErrors) {
    const TnubSurface flat = flatSurface();
    const TsurfaceConstraintPointPosition tiny({0, 0, 0.0005}, {}, 1, 0, 0, -1, 0);
    // At (0, 0) the first basis function is 1, so the first entry is the scale itself. Here the
    // distance is 50 and the tolerance 0.01, which gives (1 / 0.01) / 50 = 2.
    const TsurfaceConstraintPointPosition far({0, 30, 40}, {}, 1, 0, 0, 0.01, 0);
    const auto tangent = [](const DoubleVec& value) {
        return TsurfaceConstraintPointTangent(value, {}, 1, 0, 0, 1, 0, std::numbers::pi / 3, 0);
    };
    // The first cubic basis function has slope -3 at 0, hence the -3 in both tangent entries. The
    // divisors follow the target's length: 50 gives 2.5 and 10 gives 0.5. The flat surface's u
    // tangent is (1, 0, 0), so this one is off by acos(30 / 50), while the reversed one is
    // expected as -pi / 2, not pi.
    const TsurfaceConstraintPointTangent slanted = tangent({30, 40, 0});
    const TsurfaceConstraintPointTangent opposite = tangent({-10, 0, 0});
    const struct {
        const TsurfaceConstraint& constraint;
        double firstEntry, error;
    } cases[] = {{tiny, 1000, 0.0005},
                 {far, 2, 50},
                 {slanted, -3 / 2.5, std::acos(0.6)},
                 {opposite, -3 / 0.5, -std::numbers::pi / 2}};
    for (const auto& [constraint, firstEntry, error] : cases) {
        DoubleGenMat lhs(1, 16);
        TtupleVector rhs(3, 1);
        EXPECT_EQ(constraint.constraint(flat.basis(), 0, &lhs, &rhs), 1);
        EXPECT_NEAR(lhs(0, 0), firstEntry, 1e-12);
        EXPECT_NEAR(constraint.absError(flat, nullptr), error, 1e-12);
    }
}

TEST(ConstraintLists, StackLeastSquaresRowsAboveExactOnes) {
    const TnubSurface flat = flatSurface();
    TgroupConstraintLists group(2, 1);
    // Numbers 1 to 4 go to list 0 and 5 to 7 to list 1; 2, 4 and 5 are exact.
    for (const int number : {1, 2, 3, 4, 5, 6, 7})
        group(number > 4).addConstraint(numbered(number, number == 2 || number == 4 || number == 5));
    // A null constraint adds no row, so the count below stays 7.
    group(0).addConstraint(nullptr);

    DoubleGenMat lhs;
    TtupleVector rhs;
    EXPECT_EQ(group.computeEquations(flat.basis(), lhs, rhs), 7);
    // Each list is read newest first. Least-squares rows fill from the top (3, 1, then 7, 6) and
    // exact ones from the bottom (4, 2, then 5).
    EXPECT_EQ(rhs.component(0), (DoubleVec{3, 1, 7, 6, 5, 2, 4}));
    DoubleVec scalars;
    EXPECT_EQ(group.computeEquationsDot(flat.basis(), lhs, scalars, 3), 21);
    EXPECT_EQ(scalars, rhs.flat());
    // Row 20 is 3 * 6 + 2, the z row of constraint 4, and column 2 is the z of the first control
    // point.
    EXPECT_EQ(lhs.row(20).valueIndex(1), IntVec{2});

    group.setActive(IntVec{1});
    EXPECT_EQ(group.totalActiveLength(), 3);
    EXPECT_EQ(group.computeEquations(flat.basis(), lhs, rhs), 3);
    EXPECT_EQ(rhs.component(0), (DoubleVec{7, 6, 5}));
    group.setActive(IntVec{0, 1});

    // The copy shares its constraints with `group(0)`, so taking one out through it lowers the
    // group's total from 7 to 6. A list returns null for a constraint it does not hold, and the
    // caller deletes what it takes out.
    TsurfaceConstraintList sharer = group(0);
    EXPECT_EQ(group(1).takeOutConstraint(sharer.first()), nullptr);
    delete sharer.takeOutConstraint(sharer.first());
    EXPECT_EQ(group.totalEquations(1), 6);
}

TEST(ConstraintLists, LeaveNoTraceOfAConstraintOutOfRange) {
    TsurfaceConstraintList list(1);
    list.addConstraint(numbered(1, 0, 1.5));
    list.addConstraint(numbered(2));
    // A u of 1.5 lies outside [0, 1]. The constraint still counts and keeps its row, but that row
    // is zero on both sides.
    EXPECT_EQ(list.computeEquations(flatSurface().basis()), 2);
    EXPECT_EQ(list.rhs().component(0), (DoubleVec{2, 0}));
    EXPECT_TRUE(list.lhs().row(1).isZero(0));

    // One column short of the 16 control points, which has to be refused.
    DoubleGenMat narrow(2, 15);
    TtupleVector rhs(3, 2);
    EXPECT_EQ(list.computeEquations(flatSurface().basis(), narrow, rhs), -1);
}

TEST(ConstraintLists, PassOverAWholePairWhenOneHalfIsOutOfRange) {
    const TnubSurface flat = flatSurface();
    TsurfaceConstraintListDoubleEq ties;
    // The first pair fails in its first half and the second pair in its second half; only the
    // third lies wholly on the surfaces.
    ties.addConstraint(numbered(0, 1, 1.5), numbered(1, 1, 0));
    ties.addConstraint(numbered(0, 1, 0), numbered(2, 1, 1.5));
    ties.addConstraint(numbered(0, 1, 1), numbered(3, 1, 1));
    ASSERT_EQ(ties.computeEquations(flat.basis(), flat.basis()), 3);
    DoubleGenMat expected(3, 32);
    // At (1, 0) only control point 3 has weight, as u runs fastest. The second surface's columns
    // start at 16, so its entry is in column 16 + 3 = 19, with the opposite sign.
    expected(0, 3) = 1;
    expected(0, 19) = -1;
    EXPECT_TRUE(isNear(ties.lhs(), expected));
    EXPECT_EQ(ties.rhs().component(0), (DoubleVec{3, 0, 0}));

    // The scalar form has three rows for each pair and 2 * 16 * 3 = 96 columns, the second surface
    // starting at 48. The two skipped pairs own rows 3 to 8.
    DoubleGenMat lhs(9, 96);
    DoubleVec rhs(9);
    ASSERT_EQ(ties.computeEquationsDot(flat.basis(), flat.basis(), IntVec::sequence(9), lhs, rhs, 0, 48, 3), 9);
    EXPECT_EQ(rhs, ties.rhs().flat());
    EXPECT_TRUE(lhs.block(3, 0, 6, 96).isEqual(0, 0));
}

TEST(Extractor, LaysOutEveryKindOfList) {
    TnubSurface first = flatSurface();
    TnubSurface second = flatSurface();
    TsplineSurface* const surfaces[] = {&first, &second};
    TsurfaceConstraintList single;
    single.addConstraint(numbered(1, 1));
    single.addConstraint(numbered(2));
    TsurfaceConstraintListDoubleEq tie;
    // The tie's right side is the 3 of its second constraint; the 9 of the first does not appear.
    tie.addConstraint(numbered(9, 1), numbered(3, 1));
    TconstraintsExtractor extractor;
    extractor.addSc(2, &single);
    extractor.addSc(3, &single);
    extractor.addDb(5, 2, &tie);

    IntVec boundary;
    // Columns follow the order of the ids asked for: surface 5 has 0 to 15 and surface 2 has 16 to
    // 31. The result equals the number of exact rows, not of all three.
    ASSERT_EQ(extractor.computeEquations({5, 2}, surfaces, 0, boundary), 2);
    EXPECT_EQ(extractor.rhs().slice(0, 3, 3), (DoubleVec{2, 3, 1}));
    EXPECT_EQ(extractor.sense(), (SCharVec{'T', 'E', 'E'}));
    EXPECT_EQ(extractor.lhs().col(0), (DoubleVec{0, 1, 0}));
    EXPECT_EQ(extractor.lhs().col(16), (DoubleVec{1, -1, 1}));
    // A 4 by 4 net has 12 edge points, so entry 11 is the last one of the first surface and entry
    // 12 the first one of the second, shifted by 16.
    EXPECT_EQ(boundary.slice(11, 2), (IntVec{15, 16}));
    EXPECT_EQ(extractor.computeEquations({5, 6}, surfaces, 0, boundary), -1);

    TsurfaceConstraintListLP inequalities[2];
    TconstraintsExtractor withInequalities;
    withInequalities.addSc(1, &single);
    for (const int id : {0, 1}) {
        inequalities[id].addConstraint(new NumberedInequality(7 + id));
        withInequalities.addLp(id, &inequalities[id]);
    }
    ASSERT_EQ(withInequalities.computeEquations({0, 1}, surfaces, 0, boundary), 3);
    // With inequalities the rows are scalar: x, y, z of the least-squares constraint, then the
    // inequalities, then x, y, z of the exact one.
    EXPECT_EQ(withInequalities.rhs(), (DoubleVec{2, 0, 0, 7, 8, 1, 0, 0}));
    EXPECT_EQ(withInequalities.sense(), (SCharVec{'T', 'T', 'T', 'G', 'G', 'E', 'E', 'E'}));
    EXPECT_EQ(withInequalities.lhs()(4, 48), 8);
}

TEST(Cleaners, SelectByOffsetAndByError) {
    TsurfaceConstraintList list;
    // Offset 7 lies at u = 0.7, in the second of two u spans; the others lie in the first.
    for (const double offset : {0.0, 1.0, 3.0, 7.0})
        list.addConstraint(position({offset / 10, 0, offset}, offset / 10, 0, {offset / 10, 0, 0}));
    const TnubSurface flat = flatSurface(2);
    TsurfCleanConstrErrors errors;
    double lowest = 0;
    double highest = 0;
    EXPECT_EQ(errors.findWorst(&list, flat, &highest, nullptr)->offset(), 7);
    // Errors count in tolerances, and each span shows its largest: 3 / 1e-4 = 3e4 and 7 / 1e-4 =
    // 7e4.
    EXPECT_TRUE(isNear(errors.whereAll(&list, flat, nullptr).component(2).flat(), {3e4, 7e4, 0, 0}, 1e-6));
    EXPECT_EQ(errors.inSpan(&list, flat.basis()).flat(), (IntVec{3, 1, 0, 0}));

    TsurfCleanConstrBounds bounds(2, 5);
    EXPECT_EQ(bounds.findExtrema(&list, &lowest, &highest), 1);
    // The lowest is 1 although the list also holds an offset of 0.
    EXPECT_EQ((DoubleVec{lowest, highest}), (DoubleVec{1, 7}));
    DoubleVec replacement{0.1, 0, 4};
    EXPECT_EQ(bounds.resetSmallerPoints(&list, &replacement), 1);
    EXPECT_EQ(list.forceType(), 1);
    TsurfaceConstraintList out;
    EXPECT_EQ(TsurfCleanConstrBounds().takeOutOfBounds(&list, &out), 0);
    EXPECT_EQ(bounds.takeOutOfBounds(&list, &out), 1);
    EXPECT_EQ(out.first()->constraint(0)->offset(), 7);
}

TEST(Cleaners, AverageTheValuesOfDuplicatesWithinOneSpan) {
    TnubSurface flat = flatSurface(2);
    TsurfaceConstraintList list;
    TsurfaceConstraintPoint* const kept = position({9, 9, 2}, 0.3, 0.4, {9, 9, 0});
    list.addConstraint(kept);
    list.addConstraint(position({9, 9, 4}, 0.3005, 0.4, {9, 9, 0}));
    list.addConstraint(new TsurfaceConstraintPointTangent({1, 0, 0}, {}, 0, 0.3, 0.4, 1, 0, 0.1, 0));
    // The first is too far from 0.3 to merge. The other two are only 0.0002 apart, but the knot at
    // 0.5 separates them.
    for (const double u : {0.302, 0.4999, 0.5001}) list.addConstraint(position({9, 9, 9}, u, 0.4, {9, 9, 0}));

    const std::unique_ptr<TsurfaceConstraintList> duplicates(TsurfCleanConstrDuplicates().cleaned(&list, flat, 1));
    EXPECT_EQ(duplicates->length(), 1);
    EXPECT_EQ(list.length(), 5);
    // The mean of 2 and 4. Merging a 9 as well would have moved it.
    EXPECT_EQ(kept->target().value(), (DoubleVec{9, 9, 3}));
}
