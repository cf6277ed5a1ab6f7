/*
 * Checks that inserting knots leaves the shape alone, and the order in which calls on the matrix
 * stack take effect.
 */
#include <defn/gm_matrix.h>
#include <defn/spline_utils.h>
#include <defn/surface_utils.h>

#include "NurbsFixtures.h"
#include "NurbsValidator.h"

using namespace fixtures;

TEST(AddKnot, AddsOneSpanAtATimeUpToTheDegree) {
    const nk::Surface original = wavySurface(3, 4, NK_PERIODIC);
    const auto surface = record(original);
    double inserted = 0;
    // The three knots at 0.5, one of them off by 1e-12, fill that place up to the degree, and 4.0
    // falls on a knot that is there already. So 4 spans become 8, of which only 5 have any length.
    for (const double t : {0.5, 0.5 + 1e-12, 0.5, 4.0}) EXPECT_TRUE(MS_add_knot(surface.get(), 0, t, &inserted));
    EXPECT_FALSE(MS_add_knot(surface.get(), 0, 0.5, &inserted));
    EXPECT_FALSE(MS_add_knot(surface.get(), 1, 3, &inserted));
    EXPECT_EQ(surface->spansU, 8);
    EXPECT_EQ(MS_num_non_vacuous_spans_srf(surface.get(), 0), 5);
    EXPECT_TRUE(isValid(surface.get()));
    EXPECT_LT(deviation(original, nk::flatten(surface.get())), 1e-12);

    const auto round = record(circle());
    EXPECT_FALSE(MC_add_knot(round.get(), 1, nullptr));
    EXPECT_EQ(MC_query_knot_multiplicity(round.get(), 0, round->last), 2);
}

TEST(MatrixStack, ScalesThenRotatesThenTranslates) {
    double matrix[4][4], point[] = {1, 0, 0, 5};
    GM_pushmatrix();
    // The last call acts first: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then
    // raised by 3.
    GM_translate(0, 0, 3);
    GM_rot(nk::kPi / 2, 'Z');
    GM_scale(2, 1, 1);
    GM_getmatrix(matrix);
    GM_popmatrix();
    GM_trans_Pw(point, matrix);
    EXPECT_TRUE(isNear(nk::Vec3::load(point), {0, 2, 3}, 1e-15));
    EXPECT_EQ(point[3], 5);
    GM_getmatrix(matrix);
    EXPECT_EQ(GM_matrix_det3(matrix), 1);
}
