/*
 * Checks how the containers share, copy and refuse. Vectors and matrices are views of shared
 * storage, so a write through one shows in the others until a change of size gives it storage of
 * its own. Matrices are stored column by column, which the flat lists rely on. The later tests
 * cover number sequences, boxes, targets and linked lists, built on these or beside them.
 */
#include <parlo/bounding_box.h>
#include <parlo/linked_list.h>
#include <parlo/number_sequence.h>
#include <parlo/point_target.h>
#include <parlo/tuples.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

TEST(Containers, CopiesShareAndAssignmentWritesThrough) {
    const DoubleVec source{1, 2, 3};
    DoubleVec sharer = source;
    // Equal lengths write into the shared storage, so even the const source changes. Assigning the
    // shorter vector below gives sharer storage of its own instead.
    sharer = DoubleVec{4, 5, 6};
    EXPECT_EQ(source, (DoubleVec{4, 5, 6}));

    const DoubleVec shorter{7, 8};
    sharer = shorter;
    sharer[0] = 9;
    EXPECT_EQ(source, (DoubleVec{4, 5, 6}));
    EXPECT_EQ(shorter, (DoubleVec{7, 8}));

    // reference joins the storage of source again, and resize then leaves it for a longer copy
    // padded with 0.
    sharer.reference(source).resize(4);
    sharer[0] = 0;
    EXPECT_EQ(sharer, (DoubleVec{0, 5, 6, 0}));
    EXPECT_EQ(source[0], 4);
}

TEST(Containers, AssignmentSurvivesOverlap) {
    const DoubleVec values{1, 2, 3, 4};
    // Copied one by one from the front, the first element would spread to 1, 1, 1, 1.
    values.slice(1, 3) = values.slice(0, 3);
    EXPECT_EQ(values, (DoubleVec{1, 1, 2, 3}));

    DoubleGenMat square(values, 2, 2);
    square = square.transposedView();
    EXPECT_EQ(values, (DoubleVec{1, 2, 1, 3}));
}

TEST(Containers, ViewsWriteIntoAGridOfPointsAndKeepItAlive) {
    DoubleVec scalars;
    {
        TtupleMatrix grid(2, 2, 3);
        grid.component(1).row(0) = DoubleVec{1, 2, 3};
        grid.component(0).colBlock(1, 2).fill(-1);
        grid.realPoint(1, 0) = DoubleVec{7, 8};
        EXPECT_EQ(grid.component(0).block(0, 1, 2, 2).maxValue(), -1);
        // Keeps the twelve numbers, point after point down each column, while resize moves the
        // grid to new storage and the end of the block destroys it.
        scalars.reference(grid.flat());
        grid.resize(3, 1);
        EXPECT_EQ(grid.flat(), (DoubleVec{0, 1, 7, 8, 0, 0}));
    }
    EXPECT_EQ(scalars, (DoubleVec{0, 1, 7, 8, -1, 2, -1, 0, -1, 3, -1, 0}));
}

TEST(Containers, RefuseWhatDoesNotFit) {
    DoubleVec values{1, 2};
    EXPECT_THROW(values[2], std::out_of_range);
    // Two elements with a stride of 2 would need index 2.
    EXPECT_THROW(values.slice(0, 2, 2), std::out_of_range);
    EXPECT_THROW(values += DoubleVec(3), std::length_error);
    EXPECT_THROW(values.resize(-1), std::length_error);
    // 2^32 elements, a count that would wrap to 0 in 32 bits.
    EXPECT_THROW(DoubleGenMat(1 << 16, 1 << 16), std::length_error);
    EXPECT_THROW(product(DoubleGenMat(2, 3), values), std::length_error);
    EXPECT_THROW(TtupleMatrix(3, 2, 2).realPoint(2, 0), std::out_of_range);
    EXPECT_EQ(values, (DoubleVec{1, 2}));
}

TEST(Containers, MultiplyAsNamed) {
    const auto a = DoubleGenMat::fromRows({{1, 2}, {3, 4}});
    const auto b = DoubleGenMat::fromRows({{0, 1}, {2, 0}});
    // The three products differ in what they transpose: nothing, then b, then a.
    EXPECT_EQ(product(a, b).flat(), (DoubleVec{4, 8, 1, 3}));
    EXPECT_EQ(transProduct(a, b).flat(), (DoubleVec{2, 4, 2, 6}));
    EXPECT_EQ(transposeProduct(a, b).flat(), (DoubleVec{6, 8, 1, 2}));
    EXPECT_EQ(kronecker({1, 10}, {1, 2, 3}), (DoubleVec{1, 2, 3, 10, 20, 30}));
}

TEST(NumberSequence, FindsIntervalsFromEitherSide) {
    const TnumberSequence knots(DoubleVec{0, 0, 1, 1, 2, 2});
    const struct {
        double t;
        int right, left;
    } cases[] = {{-1, -1, -1}, {0, 1, 1}, {0.5, 1, 1}, {1, 3, 1}, {2, 3, 3}, {3, 5, 5}, {NAN, -1, -1}};
    // The result is the index where the interval holding t starts. At the knot 1 the right side
    // gives 3 and the left side 1, the interval that ends there. 0 and 2 stay in the first and
    // last interval from both sides.
    for (const auto& [t, right, left] : cases) {
        EXPECT_EQ(knots.findInterval(t, 0), right) << t;
        EXPECT_EQ(knots.findInterval(t, 1), left) << t;
    }

    TnumberSequence changed = knots;
    changed.add(0.5, 3);
    EXPECT_TRUE(changed.remove(0));
    EXPECT_EQ(changed.breakpoints(), (DoubleVec{0, 0.5, 1, 2}));
    EXPECT_EQ(changed.multiplicities(), (IntVec{1, 3, 2, 2}));
    EXPECT_EQ(changed.whichBreakpoint(4), 2);
    EXPECT_EQ(knots.values(), (DoubleVec{0, 0, 1, 1, 2, 2}));
}

TEST(BoundingBox, IsHitByRaysEvenWhenFlat) {
    TtupleMatrix corners(4, 2, 1);
    // The weight comes last, so (4, 4, 0, 2) stands for (2, 2, 0) and the box is flat at z = 0.
    corners.flat() = DoubleVec{0, 0, 0, 1, 4, 4, 0, 2};
    TboundingBox box;
    box.set(corners, 1);
    EXPECT_EQ(box.cut(0, 0.5, 1).center(), (DoubleVec{1.5, 1, 0}));

    // The limit is a distance, not a parameter: the ray with direction (0, 0, -2) meets the box at
    // t = 1.5, which is 3 away and beyond 2.9. A limit of -1 sets no bound.
    const struct {
        DoubleVec origin, direction;
        double limit;
        bool hit;
    } cases[] = {{{1, 1, 3}, {0, 0, -2}, -1, true},      {{1, 1, 3}, {0, 0, -2}, 2.9, false},
                 {{2, 2, 3}, {0, 0, -1}, DBL_MAX, true}, {{1, 1, 3}, {0, 0, 1}, -1, false},
                 {{3, 1, 3}, {0, 0, -1}, -1, false},     {{1, 1, 0}, {1, 0, 0}, 0, true}};
    for (const auto& [origin, direction, limit, hit] : cases)
        EXPECT_EQ(box.intersect(origin, direction, limit), hit) << origin[0] << ' ' << limit;
}

TEST(PointTarget, KeepsItsRightSideCurrent) {
    TpointTarget target({4, 6}, {1, 2}, 0, 0.5, 0.5, 0, 0);
    const TpointTarget before = target;
    // The right side is the first point minus the second, here (3, 4) with length 5.
    EXPECT_EQ(target.offset(), 5);
    target.setOriginal({4, 5});
    EXPECT_EQ(target.rightSide(), (DoubleVec{0, 1}));
    target.resetValue(1);
    EXPECT_EQ(target.rightSide(), (DoubleVec{4, 6}));
    EXPECT_EQ(before.rightSide(), (DoubleVec{3, 4}));
}

TEST(LinkedList, DeletesItsElementsOnceWithTheLastCopy) {
    struct List : TrestrictedLinkedList {
        using TrestrictedLinkedList::append;
        using TrestrictedLinkedList::remove;
    };
    struct Counted : TdblLinkedListElement {
        explicit Counted(int& counter) : deleted(counter) {}
        ~Counted() override { ++deleted; }
        int& deleted;
    };
    // Declared before the lists, so it outlives the elements that count in it.
    int deleted = 0;
    List survivor;
    {
        List list;
        for (int i = 0; i < 3; ++i) list.append(std::make_unique<Counted>(deleted));
        EXPECT_FALSE(survivor.remove(list.first()));
        EXPECT_TRUE(list.remove(list.first()->next()));
        survivor = list;
    }
    // Only the removed element is gone. survivor shares the other two and keeps them after list
    // has ended.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(survivor.first()->next(), survivor.last());
    survivor = List();
    EXPECT_EQ(deleted, 3);
}
