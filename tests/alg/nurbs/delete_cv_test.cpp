/*
 * Deletes control points from curves and rows from surfaces, in place on nk records, and checks
 * what is left. The curve helpers store a point's number in its x coordinate, so the numbers and
 * knots read back afterwards tell what went. The surface tests compare flattened copies instead.
 * valid() is expected to turn false once a spline or surface is too small to lose more.
 */
#include <quillory/skNKSplineDeleteCV.h>

#include "NurbsValidator.h"
#include "SurfaceSamples.h"

#include <gmock/gmock.h>

namespace {

using namespace fixtures;
using nk::Basis;
using nk::Direction;
using skQuilloryAlg::NKSplineDeleteCV;
using skQuilloryAlg::NKSurfaceDeleteCV;
using Values = std::vector<double>;

/// Control point j lies at x = j.
nk::Owned<nk_spline> numbered(const Basis& basis, int form = NK_OPEN) {
    nk::Spline spline(basis, 3);
    // A periodic spline repeats its first points at the end, so the numbers wrap: with 7 spans and
    // degree 3, points 7, 8 and 9 get 0, 1 and 2 again.
    for (int j = 0; j < spline.count(); ++j)
        spline.setCv(j, {1.0 * (form == NK_PERIODIC ? j % basis.spans() : j), 0, 0});
    spline.form = form;
    return nk::Owned<nk_spline>(nk::toRecord(spline));
}

Values numbersOf(const nk_spline& spline) {
    Values numbers;
    nk::forEachCv(spline, [&](const double* cv) { numbers.push_back(cv[0]); });
    return numbers;
}

// The nodes hold one knot fewer at either end than the Basis: a clamped cubic of 4 spans lists its
// first knot three times, not four, and has 9 nodes.
Values knotsOf(const nk_spline& spline) {
    Values knots;
    for (const nk_cnode* node = nk::headOf(spline); node; node = node->next) knots.push_back(*node->knot);
    return knots;
}

// The index counts nodes, not points. For a cubic, node i stands for point i - 2, held within the
// ends: index 4 removes point 2 and knot 2, index 0 removes point 0, index 8 removes point 6.
// Index 9 lies past the nine nodes and changes nothing, yet valid() stays true. A closed spline
// must keep equal ends, so losing point 0 makes the last point a copy of point 1.
TEST(DeleteCV, RemovesOnePointWithItsKnot) {
    const Basis cubic = Basis::uniform(3, 4, {0, 4});
    const Basis kinked{3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}};
    const struct {
        Basis basis;
        int index;
        bool closed;
        Values numbers, knots;
    } cases[] = {{cubic, 4, false, {0, 1, 3, 4, 5, 6}, {0, 0, 0, 1, 3, 4, 4, 4}},
                 {cubic, 2, false, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 2, 3, 4, 4, 4}},
                 {cubic, 0, false, {1, 2, 3, 4, 5, 6}, {0, 0, 0, 2, 3, 4, 4, 4}},
                 {cubic, 8, false, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 2, 4, 4, 4}},
                 {cubic, 2, true, {1, 2, 3, 4, 5, 1}, {0, 0, 0, 2, 3, 4, 4, 4}},
                 {cubic, 8, true, {5, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 2, 4, 4, 4}},
                 {cubic, 9, false, {0, 1, 2, 3, 4, 5, 6}, {0, 0, 0, 1, 2, 3, 4, 4, 4}},
                 {kinked, 4, false, {0, 1, 3, 4, 5, 6}, {0, 0, 0, 2. / 90, 4. / 90, 2, 2, 2}},
                 {Basis{2, {0, 0, 0, 0, 1, 2, 2, 2}}, 2, false, {0, 2, 3, 4}, {0, 0, 1, 2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const nk::Owned<nk_spline> spline = numbered(c.basis);
        NKSplineDeleteCV deletion(spline.get(), c.closed);
        deletion.deleteCV(c.index);
        EXPECT_TRUE(deletion.valid());
        EXPECT_TRUE(isValid(spline.get()));
        EXPECT_EQ(numbersOf(*spline), c.numbers);
        EXPECT_THAT(knotsOf(*spline), testing::Pointwise(testing::DoubleNear(1e-15), c.knots));
    }
}

TEST(DeleteCV, StopsAtTheSmallestSplineOfEachKind) {
    const struct { int form, fewestPoints; } kinds[] = {{NK_OPEN, 1}, {NK_CLOSED, 4}, {NK_PERIODIC, 7}};
    for (const auto& [form, fewestPoints] : kinds)
        for (int start = 0; start < 12; ++start) {
            const nk::Owned<nk_spline> spline = numbered(Basis::uniform(3, 7, {0, 7}, form == NK_PERIODIC), form);
            NKSplineDeleteCV deletion(spline.get(), form == NK_CLOSED);
            // Ten points allow nine deletions at most, so twelve tries run past the limit for each
            // kind, and a refused call must leave a valid spline too.
            for (int i = 0; i < 12; ++i) {
                // A cubic with simple knots has spans + 5 nodes. Taking the remainder afresh keeps
                // the index in range while the spline shrinks.
                deletion.deleteCV(start % (spline->spans + 5));
                EXPECT_TRUE(isValid(spline.get()));
            }
            EXPECT_FALSE(deletion.valid());
            EXPECT_EQ(std::ssize(numbersOf(*spline)), fewestPoints);
        }
}

TEST(DeleteCV, KeepsMultipleKnotsSoundOnAPeriodicSpline) {
    const Basis basis = periodic(3, {0, 0, 1, 2, 2, 2, 3, 4, 5, 5, 6});
    for (int index = 0; index < 15; ++index) {
        SCOPED_TRACE(index);
        const nk::Owned<nk_spline> spline = numbered(basis, NK_PERIODIC);
        NKSplineDeleteCV(spline.get(), false).deleteCV(index);
        EXPECT_TRUE(isValid(spline.get()));
        EXPECT_TRUE(nk::basisOf(spline.get()).isPeriodic());

        const SurfaceRecord s = record(bumpy(basis));
        NKSurfaceDeleteCV(s.get()).deleteRow(index, true);
        EXPECT_TRUE(isValid(s.get()));
        EXPECT_TRUE(nk::basisOf(s.get(), Direction::U).isPeriodic());
    }
}

TEST(DeleteRow, KeepsAPeriodicSeamSmooth) {
    for (const int degree : {2, 3, 5})
        for (int index = 0; index < 10 + 2 * degree - 1; ++index) {
            // Odd indexes test V: the surface is transposed on the way in and the result
            // transposed back, so the checks below look along U in both cases.
            const bool u = index % 2 == 0;
            const nk::Surface value = bumpy(periodic(degree, {0, 1, 1.5, 3, 4, 4.25, 6, 7, 7.5, 9, 10}));
            const SurfaceRecord s = record(u ? value : nk::transposed(value));
            NKSurfaceDeleteCV deletion(s.get());
            deletion.deleteRow(index, u);
            ASSERT_TRUE(deletion.valid());
            EXPECT_TRUE(isValid(s.get()));
            const nk::Surface result = u ? nk::flatten(s.get()) : nk::transposed(nk::flatten(s.get()));
            // One of ten spans is gone but the domain still runs from 0 to 10, so the remaining
            // spans must fill it.
            ASSERT_EQ(result.u.spans(), 9);
            EXPECT_EQ(result.domain().u, (nk::Interval{0, 10}));
            const nk::SurfacePoint start = result.evaluate({0, 0.4}, 1), end = result.evaluate({10, 0.4}, 1);
            EXPECT_LT(distance(start.point, end.point) + distance(start.du, end.du), 1e-10) << degree << ' ' << index;
        }
}

TEST(DeleteRow, KeepsClampedEndsAndTheOtherRows) {
    const nk::Surface value = bumpy(Basis::uniform(1, 2, {0, 1}), Basis{3, {0, 0, 0, 0, 1, 1, 3, 3, 3, 3}});
    for (int index = 0; index < 8; ++index) {
        const SurfaceRecord s = record(value);
        NKSurfaceDeleteCV deletion(s.get());
        deletion.deleteRow(index, false);
        EXPECT_TRUE(isValid(s.get()));
        const nk::Surface result = nk::flatten(s.get());
        EXPECT_EQ(result.v.knots, (Values{0, 0, 0, 0, 1, 3, 3, 3, 3}));
        // Index 4 removes row 2: rows 0 and 1 keep their places and later rows move down by one.
        // Indexes 0 to 2 remove row 0.
        for (int j = 0; j < 5; ++j) EXPECT_LT(distance(result.cv(1, j), value.cv(1, j < index - 2 ? j : j + 1)), 1e-14);

        // U has two spans of degree 1. The first deletion leaves one span, and the second is
        // refused and leaves that span alone.
        deletion.deleteRow(index % 3, true);
        EXPECT_TRUE(deletion.valid());
        deletion.deleteRow(0, true);
        EXPECT_FALSE(deletion.valid());
        EXPECT_EQ(s->spansU, 1);
        EXPECT_TRUE(isValid(s.get()));
    }
}

}  // namespace
