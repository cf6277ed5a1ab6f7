/*
 * Builds dense matrices whose rank or singular values are fixed beforehand and holds a QR least
 * squares solver, a singular value decomposition, bounds on the smallest singular value and a
 * general factorisation to them. Reflections on both sides of a diagonal give chosen singular
 * values; scattered bands give rows that are mostly zero. Several cases repeat a matrix at extreme
 * scales, where squares of its entries underflow or overflow. The QR judges rank by an absolute
 * tolerance, the general factorisation relative to the matrix's size.
 */
#include <parlo/factorisations.h>

#include <gtest/gtest.h>

namespace {

/// Rows with `band` non-zero entries each, starting at scattered columns.
DoubleGenMat scatteredBands(int rows, int cols, int band) {
    DoubleGenMat a(rows, cols);
    // Needs band <= cols. For 50 columns and a band of 4 the modulus is 47, so rows 0, 1, 2 start
    // at columns 0, 37, 27, and 47 rows reach every start.
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < band; ++k)
            a(i, (i * 37) % (cols - band + 1) + k) = std::sin(1 + i * i + 3.7 * k * k + i * k);
    return a;
}

DoubleGenMat orthogonal(int size) {
    DoubleVec normal = DoubleVec::sequence(size, 1);
    const DoubleGenMat column(normal.normalise(), size, 1);
    // The reflection I - 2nn' is symmetric and its own inverse, so products with it need no
    // transpose.
    return DoubleGenMat::identity(size) - 2.0 * transProduct(column, column);
}

DoubleGenMat withSingularValues(int rows, int cols, const DoubleVec& values) {
    DoubleGenMat diagonal(rows, cols);
    // Values left out stay zero: {5} in a 3 x 3 matrix gives rank 1. There must be no more values
    // than the shorter side has entries.
    for (int i = 0; i < values.length(); ++i) diagonal(i, i) = values[i];
    return product(product(orthogonal(rows), diagonal), orthogonal(cols));
}

}  // namespace

TEST(LeastSquares, LeavesAResidualOrthogonalToEveryColumn) {
    const struct {
        int rows, cols, band, freeCols;
        bool repeatColumn;
    } cases[] = {{300, 50, 4, 0, false}, {70, 20, 20, 0, false}, {300, 50, 4, 1, true}, {3, 5, 5, 2, false}};
    for (const auto& [rows, cols, band, freeCols, repeatColumn] : cases) {
        const DoubleGenMat a = scatteredBands(rows, cols, band);
        // Two equal columns lower the rank by one, hence the one free column expected.
        if (repeatColumn) a.col(3) = a.col(40);
        const DoubleVec b = DoubleVec::sequence(rows, -1, 0.01);
        const DoubleLeastSqQR qr(a, 1e-10);
        EXPECT_EQ(qr.numFreeCols(), freeCols) << rows;
        // This holds for every least squares solution, so it does not depend on which one a
        // deficient matrix is given.
        EXPECT_TRUE(product(transpose(a), product(a, qr.solve(b)) - b).isZero(1e-11)) << rows;
    }
}

TEST(LeastSquares, DecidesRankByAnAbsoluteTolerance) {
    DoubleLeastSqQR qr(DoubleGenMat::fromRows({{0.01, 0}, {0, 1000}}), 0.001);
    const DoubleLeastSqQR before = qr;
    // The entry 0.01 passes 0.001 but not 0.02, so its unknown is freed and solved as 0, while
    // 1000 / 1000 gives 1. The copy taken before keeps the old tolerance.
    qr.setTolerance(0.02);
    EXPECT_EQ(qr.numFreeCols(), 1);
    EXPECT_EQ(qr.solve({1, 1000}), (DoubleVec{0, 1}));
    EXPECT_FALSE(before.isSingular());
    EXPECT_TRUE(DoubleLeastSqQR(DoubleGenMat()).isSingular());
    EXPECT_TRUE(DoubleLeastSqQR(DoubleGenMat(2, 2, NAN)).isSingular());
}

TEST(SingularValues, KeepTinyAndRepeatedValues) {
    // Finding 1e-10 beside 1000 to within 2e-12 rules out going through squares, whose rounding
    // near 1e6 would swamp it.
    const DoubleVec values{1000, 2, 2, 2, 1e-10, 0};
    for (const DoubleGenMat& a : {withSingularValues(40, 6, values), withSingularValues(6, 9, values)})
        EXPECT_TRUE((DoubleSVDecomp(a).singularValues() - values).isZero(2e-12));
    EXPECT_TRUE(DoubleSVDecomp(DoubleGenMat(2, 2, NAN)).fail());
    for (const double scale : {1e-300, 1e300}) {
        const DoubleSVDecomp svd(withSingularValues(7, 3, {3, 2, 1}) * scale);
        EXPECT_FALSE(svd.fail()) << scale;
        EXPECT_TRUE((svd.singularValues() / scale - DoubleVec{3, 2, 1}).isZero(1e-13)) << scale;
    }

    const double floor = singularValueFloor(withSingularValues(40, 3, {9, 3, 2}));
    EXPECT_LE(floor, 2);
    // The floor may fall short of the true 2, but by no more than the root of the three columns.
    EXPECT_GE(floor, 2 / std::sqrt(3));
}

TEST(SingularValues, AreProvedAboveABoundOnlyWhenTheSmallestIs) {
    const struct {
        DoubleGenMat a;
        // At 1e-160 the bounds 0.0495 and 0.0505 both square to five steps of the smallest double,
        // so comparing squares cannot tell them apart.
        double bound;
        bool exceeds;
    } cases[] = {
        {withSingularValues(40, 3, {9, 3, 2}), 1.99, true},
        {withSingularValues(40, 3, {9, 3, 2}), 2.01, false},
        {withSingularValues(40, 3, {9, 3, 2}) * 1e-150, 1.99e-150, true},
        {withSingularValues(40, 3, {9, 3, 2}) * 1e-150, 2.01e-150, false},
        // Squares so small that their rounding is absolute, or so large that they overflow.
        {withSingularValues(40, 3, {9, 3, 0.05}) * 1e-160, 0.0495e-160, true},
        {withSingularValues(40, 3, {9, 3, 0.05}) * 1e-160, 0.0505e-160, false},
        {withSingularValues(40, 3, {9, 3, 0.05}) * 1e-162, 0.0505e-162, false},
        {withSingularValues(40, 3, {9, 3, 2}) * 1e160, 1.99e160, true},
        {withSingularValues(40, 3, {9, 3, 2}) * 1e160, 2.01e160, false},
        {withSingularValues(40, 6, {1000, 2, 2, 2, 1e-10, 0}), 0, false},
        {withSingularValues(3, 5, {3, 2, 1}), 0.5, false},
        {DoubleGenMat(4, 2, NAN), 0, false},
    };
    // More columns than rows counts as a zero singular value, so the 3 x 5 matrix fails even at
    // 0.5.
    for (const auto& [a, bound, exceeds] : cases) EXPECT_EQ(singularValuesExceed(a, bound), exceeds) << bound;

    // A banded matrix whose smallest singular value lies just on either side of the rank tolerance.
    const DoubleGenMat banded = scatteredBands(300, 50, 4);
    // Values come in descending order, so the last of the 50 is the smallest.
    const double smallest = DoubleSVDecomp(banded).singularValues()[49];
    EXPECT_TRUE(singularValuesExceed(banded, smallest * (1 - 1e-6)));
    EXPECT_FALSE(singularValuesExceed(banded, smallest * (1 + 1e-6)));
    EXPECT_FALSE(DoubleLeastSqQR(banded, smallest * (1 - 1e-6)).isSingular());
}

TEST(SingularValues, GiveFullOrthogonalFactorsOfADeficientMatrix) {
    const DoubleGenMat a = withSingularValues(3, 3, {5});
    const DoubleSVDecomp svd(a, true, true);
    // The matrix fixes only the first vector of each factor; the other two must still complete an
    // orthonormal basis.
    for (const DoubleGenMat& factor : {svd.leftVectors(), svd.rightVectors()})
        EXPECT_TRUE((transProduct(factor, factor) - DoubleGenMat::identity(3)).isEqual(0, 1e-14));
    const DoubleGenMat rebuilt = transProduct(svd.leftVectors().colBlock(0, 1), svd.rightVectors().colBlock(0, 1));
    EXPECT_TRUE((rebuilt * svd.singularValues()[0] - a).isEqual(0, 1e-13));
}

TEST(GeneralFactorisation, JudgesSingularityRelatively) {
    for (const double scale : {1e-20, 1.0, 1e20}) {
        const DoubleGenMat a = withSingularValues(3, 3, {3, 2, 1}) * scale;
        EXPECT_TRUE((product(DoubleGenFact(a).inverse(), a) - DoubleGenMat::identity(3)).isEqual(0, 1e-14));
        // At 1e20 rounding leaves about 1e4 in place of the zero value, which only a relative test
        // can recognise as nothing.
        EXPECT_TRUE(DoubleGenFact(withSingularValues(3, 3, {3, 2}) * scale).fail());
    }
}
