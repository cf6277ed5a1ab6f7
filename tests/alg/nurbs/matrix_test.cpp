/*
 * Checks the small matrix, plane, knot and transform routines against results worked out by hand.
 * Matrix owns an MM_MATRIX and frees it, and its m doubles as the output slot that the routines
 * fill, reuse or set to null. The transform test keeps one info record and changes it step by
 * step, so its order matters.
 */
#include <quillory/mm_matrix.h>
#include <quillory/mm_nurb_knot.h>
#include <quillory/mm_transform.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using testing::DoubleNear;
using testing::Pointwise;
using Values = std::vector<double>;
using Triple = std::array<double, 3>;

struct Matrix {
    Matrix() = default;
    Matrix(int rows, const Values& values) : m(MM_matrix_new(rows, static_cast<int>(values.size()) / rows)) {
        std::copy(values.begin(), values.end(), m->rows[0]);
    }
    ~Matrix() { MM_matrix_free(&m); }
    Values values() const { return {m->rows[0], m->rows[0] + m->nrows * m->ncols}; }

    MM_MATRIX* m = nullptr;
};

auto near(const Values& expected) { return Pointwise(DoubleNear(1e-13), expected); }

TEST(Matrix, InvertsAndMultipliesIntoAnOperand) {
    const Matrix a(3, {0, 2, 1, 1, 0, 3, 4, -1, 0});
    // The output starts as 1 by 1, so the inversion must reshape the same record to 3 by 3. The
    // product then overwrites its own right operand.
    Matrix result(1, {7});
    const MM_MATRIX* record = result.m;
    EXPECT_EQ(MM_matrix_invert(a.m, &result.m), record);
    EXPECT_EQ(MM_matrix_multiply(a.m, result.m, &result.m), record);
    EXPECT_THAT(result.values(), near({1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // The determinant is 1 * 4 - 2 * 2 = 0. A failed inversion also clears the output, so the old
    // result is gone.
    EXPECT_EQ(MM_matrix_invert(Matrix(2, {1, 2, 2, 4}).m, &result.m), nullptr);
    EXPECT_EQ(result.m, nullptr);
}

TEST(Matrix, RefusesSizesThatDoNotFit) {
    Matrix a(2, {1, 2, 3, 4, 5, 6});
    Matrix block;
    EXPECT_EQ(MM_matrix_new(0, 3), nullptr);
    EXPECT_EQ(MM_matrix_new(INT32_MAX, INT32_MAX), nullptr);
    EXPECT_EQ(MM_matrix_multiply(a.m, a.m, &block.m), nullptr);
    EXPECT_EQ(MM_matrix_invert(a.m, &block.m), nullptr);
    EXPECT_EQ(MM_matrix_submatrix_get(a.m, -1, 0, 1, 1, &block.m), nullptr);
    ASSERT_NE(MM_matrix_submatrix_get(a.m, 1, 1, 1, 2, &block.m), nullptr);
    // The block is 1 by 2 and holds 5 and 6. At column 2 it would need a fourth column and is
    // refused; at column 0 it replaces 1 and 2.
    EXPECT_EQ(MM_matrix_submatrix_set(a.m, 0, 2, block.m), 0);
    EXPECT_EQ(MM_matrix_submatrix_set(a.m, 0, 0, block.m), 1);
    MM_matrix_resize(a.m, 2, 3);
    EXPECT_EQ(a.values(), (Values{5, 6, 3, 4, 5, 6}));
}

TEST(Planes, IntersectAndProject) {
    const double x[] = {1, 0, 0}, y[] = {0, 1, 0}, z[] = {0, 0, 1}, origin[] = {0, 0, 0};
    // Four numbers a, b, c, d stand for the plane ax + by + cz + d = 0, so these are x = 2 and y =
    // 3. The slanted plane is x + y + z = 1, which makes z = -4 where all three meet.
    const double xIs2[] = {1, 0, 0, -2}, yIs3[] = {0, 1, 0, -3};
    double slanted[4];
    Triple point;
    ASSERT_EQ(MM_plane_from_3pt(x, y, z, slanted), 1);
    EXPECT_EQ(MM_plane_3_intersect(xIs2, yIs3, slanted, point.data()), 1);
    EXPECT_THAT(point, near({2, 3, -4}));
    EXPECT_EQ(MM_plane_3_intersect(xIs2, xIs2, slanted, point.data()), 0);
    MM_project_pt_plane(origin, slanted, point.data());
    EXPECT_THAT(point, near({1. / 3, 1. / 3, 1. / 3}));
    MM_project_pt_ray(point.data(), x, z, point.data(), 3);
    EXPECT_THAT(point, near({1, 0, 1. / 3}));
    EXPECT_EQ(MM_plane_from_3pt(x, x, z, slanted), 0);

    // The tolerance grows with the distance from the plane's origin: a height of 1 at distance 100
    // passes, but 0.02 at distance 1 does not.
    EXPECT_EQ(MM_q_pt_on_pln(Triple{100, 0, 1}.data(), origin, z), 1);
    EXPECT_EQ(MM_q_pt_on_pln(Triple{1, 0, 0.02}.data(), origin, z), 0);
    EXPECT_EQ(MM_q_pt_on_pln(origin, origin, z), 1);
}

TEST(KnotColumn, PilesAndUnpiles) {
    const Matrix knots(8, {0, 0, 1, 2, 3, 4, 5, 5});
    MM_knot_pile(knots.m, 2, 3);
    EXPECT_EQ(knots.values(), (Values{1, 1, 1, 2, 3, 4, 4, 4}));
    const double start[] = {-1, 1}, end[] = {4, 7};
    // The two outermost knots at each end take -1 from start[0] and 7 from end[1]; the inner ones
    // stay.
    MM_knot_unpile(knots.m, 2, 4 | 8, start, end);
    EXPECT_EQ(knots.values(), (Values{-1, -1, 1, 2, 3, 4, 7, 7}));
}

TEST(KnotColumn, GivesTheBernsteinBasisUpToALargeLastKnot) {
    Matrix basis;
    MM_nurb_basis(Matrix(8, {0, 0, 0, 0, 1, 1, 1, 1}).m, 4, 0, &basis.m);
    EXPECT_THAT(basis.values(), near({1, 0, 0, 0, -3, 3, 0, 0, 3, -6, 3, 0, -1, 3, -3, 1}));
    // Row r holds the factors of t to the power r. On the last span, from 30 to 32, the functions
    // are (32 - t) / 2 = 16 - 0.5t and (t - 30) / 2 = -15 + 0.5t.
    MM_nurb_basis(Matrix(5, {0, 0, 30, 32, 32}).m, 2, 32, &basis.m);
    EXPECT_THAT(basis.values(), near({0, 16, -15, 0, -0.5, 0.5}));
}

TEST(Transform, ScalesRotatesAndTranslatesInItsLocalSystem) {
    MM_transform_info* info = MM_bld_transform_info();
    const auto moved = [&](Triple point) {
        MM_transform_pt(point.data(), point.data(), info);
        return point;
    };
    const double translation[] = {10, 0, 0}, scale[] = {2, 1, 1}, rotation[] = {0, 90, 90};
    MM_transform_set(translation, scale, rotation, 1, info);
    EXPECT_THAT(moved({1, 0, 0}), near({1, 0, 0}));

    info->identity_only = 0;
    MM_transform_set_tm(info);
    // Scaling gives (2, 0, 0), the turn about y gives (0, 0, -2), and the turn about z leaves that
    // alone. With order 1 the z turn comes first and gives (0, 2, 0), which the y turn leaves
    // alone.
    EXPECT_THAT(moved({1, 0, 0}), near({10, 0, -2}));
    info->order = 1;
    MM_transform_set_tm(info);
    EXPECT_THAT(moved({1, 0, 0}), near({10, 2, 0}));

    const double origin[] = {5, 5, 5}, x[] = {0, 1, 0}, y[] = {0, 0, 1}, z[] = {1, 0, 0};
    MM_transform_setup_lcs(info, origin, x, y, z);
    // In the local axes the point is (1, 0, 0), which moves to (10, 2, 0); that is 10 along world
    // y and 2 along world z from the origin.
    EXPECT_THAT(moved({5, 6, 5}), near({5, 15, 7}));

    MM_transform_set(translation, scale, Triple{0, 300, -10}.data(), 0, info);
    // Passing 0 adds to the stored values: 2 + 2 = 4 for the scale, 90 - 10 = 80 for the rotation,
    // and 90 + 300 = 390 is held at 360.
    EXPECT_THAT(info->scale, near({4, 2, 2}));
    EXPECT_THAT(info->rotation, near({0, 360, 80}));
    MM_db_transform_info(&info);
    EXPECT_EQ(info, nullptr);
}

}  // namespace
