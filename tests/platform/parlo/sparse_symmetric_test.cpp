#include <parlo/sparse_symmetric.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using parlo::SparseSymmetricMatrix;

/// Gathers the same entries into the matrix and a list.
struct Both {
    explicit Both(int size) : sparse(size) {}

    void add(int i, int j, double value) {
        sparse.add(i, j, value);
        entries.push_back({i, j, value});
    }

    struct Term {
        int i, j;
        double value;
    };
    SparseSymmetricMatrix sparse;
    std::vector<Term> entries;
};

/// The normal equations of a net of nu x nv points, numbered by `number`: squared second differences along both
/// directions, across the seam where u is closed, and a light pull of each point to the origin.
Both bendingOf(int nu, int nv, bool closedU, const std::function<int(int, int)>& number, double pull = 1e-3,
               int unknowns = 0) {
    Both both(unknowns > 0 ? unknowns : nu * nv);
    const auto addSquare = [&](const std::vector<std::pair<int, double>>& terms) {
        for (const auto& [row, a] : terms)
            for (const auto& [column, b] : terms)
                if (column <= row) both.add(row, column, a * b);
    };
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            addSquare({{number(i, j), pull * (1 + std::sin(i + 3 * j))}});
            if (closedU || i + 2 < nu)
                addSquare({{number(i, j), 1}, {number((i + 1) % nu, j), -2}, {number((i + 2) % nu, j), 1}});
            if (j + 2 < nv) addSquare({{number(i, j), 1}, {number(i, j + 1), -2}, {number(i, j + 2), 1}});
        }
    }
    return both;
}

/// The largest residual of the solutions, over what rounding leaves in it: the largest sum of the magnitudes of the
/// products in a row, times the rounding of one.
double solveBoth(Both& both, int width) {
    const int size = both.sparse.size();
    std::vector<double> values(static_cast<std::size_t>(size) * width);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = std::cos(0.7 * k) + 1e3 * (k % width);
    std::vector<double> solutions = values;
    EXPECT_TRUE(both.sparse.factor());
    both.sparse.solve(solutions, width);
    std::vector<double> residuals = values, magnitudes(values.size());
    const auto product = [&](int row, int column, double value) {
        for (int c = 0; c < width; ++c) {
            residuals[row * width + c] -= value * solutions[column * width + c];
            magnitudes[row * width + c] += std::abs(value * solutions[column * width + c]);
        }
    };
    for (const auto& [i, j, value] : both.entries) {
        product(i, j, value);
        if (i != j) product(j, i, value);
    }
    double worst = 0, largest = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        worst = std::max(worst, std::abs(residuals[k]));
        largest = std::max(largest, magnitudes[k]);
    }
    return worst / (largest * std::numeric_limits<double>::epsilon());
}

}  // namespace

TEST(SparseSymmetric, SolvesANetWhicheverWayItIsNumbered) {
    // Narrow nets are eliminated in a band, as numbered or numbered anew across, and wide ones in dense blocks.
    const struct {
        int nu, nv;
        bool closedU, alongU;
        int width;
    } cases[] = {{13, 9, false, true, 3},    {13, 9, false, false, 3},    {8, 11, true, true, 1},
                 {8, 11, true, false, 2},    {40, 1, false, true, 3},     {1, 1, false, true, 1},
                 {150, 120, false, true, 3}, {150, 120, false, false, 3}, {90, 90, true, true, 2},
                 {300, 6, false, true, 3}};
    for (const auto& c : cases) {
        Both both =
            bendingOf(c.nu, c.nv, c.closedU, [&](int i, int j) { return c.alongU ? j * c.nu + i : i * c.nv + j; });
        EXPECT_LT(solveBoth(both, c.width), 100) << c.nu << " x " << c.nv << (c.alongU ? " along u" : " along v");
    }
}

TEST(SparseSymmetric, SolvesUnknownsSaidToFillANetWhateverItsShape) {
    // Cut across on a wide net, numbered along u or along v; a seam, a strip or a width that is not the net's leaves
    // another order. Each solves as well, and refuses what leaves a freedom.
    const struct {
        int nu, nv;
        bool closedU, alongU;
        int columns;
    } cases[] = {{150, 120, false, true, 150}, {120, 150, false, false, 150}, {61, 47, false, true, 61},
                 {90, 90, true, true, 90},     {300, 6, false, true, 300},    {150, 120, false, true, 120},
                 {150, 120, false, true, 7}};
    for (const auto& c : cases) {
        const auto number = [&](int i, int j) { return c.alongU ? j * c.nu + i : i * c.nv + j; };
        Both both = bendingOf(c.nu, c.nv, c.closedU, number);
        both.sparse.arrangeOnNet(c.columns);
        EXPECT_LT(solveBoth(both, 3), 100) << c.nu << " x " << c.nv << " in rows of " << c.columns;
        Both free = bendingOf(c.nu, c.nv, c.closedU, number, 0);
        free.sparse.arrangeOnNet(c.columns);
        EXPECT_FALSE(free.sparse.factor()) << c.nu << " x " << c.nv << " in rows of " << c.columns;
    }
}

TEST(SparseSymmetric, GathersOuterProductsAsTheirEntries) {
    // Repeated unknowns within a product, and the same unknowns again with other coefficients.
    const std::vector<std::vector<int>> unknowns{{0, 2, 5}, {0, 2, 5}, {3, 3, 1}, {4}, {5, 1, 4, 0}, {0, 2, 5}, {2}};
    SparseSymmetricMatrix byProducts(6), byEntries(6);
    for (std::size_t k = 0; k < unknowns.size(); ++k) {
        std::vector<double> coefficients;
        for (std::size_t l = 0; l < unknowns[k].size(); ++l) coefficients.push_back(1 + std::sin(3.0 * k + l));
        byProducts.addOuterProduct(unknowns[k], coefficients, 0.5 + k);
        for (std::size_t a = 0; a < unknowns[k].size(); ++a)
            for (std::size_t b = 0; b < unknowns[k].size(); ++b)
                if (unknowns[k][b] <= unknowns[k][a])
                    byEntries.add(unknowns[k][a], unknowns[k][b], (0.5 + k) * coefficients[a] * coefficients[b]);
    }
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(byProducts.diagonal(i), byEntries.diagonal(i)) << i;
    ASSERT_TRUE(byProducts.factor() && byEntries.factor());
    std::vector<double> a{1, 2, 3, 4, 5, 6}, b = a;
    byProducts.solve(a);
    byEntries.solve(b);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-12 * std::abs(b[i])) << i;
}

TEST(SparseSymmetric, LeavesPivotsWhoseProductIsTheDeterminant) {
    // [[4, 2, 0], [2, 2, 1], [0, 1, 3]] has the determinant 4 (6 - 1) - 2 (6) = 8, in any order of elimination.
    SparseSymmetricMatrix matrix(4);
    matrix.add(0, 0, 4);
    matrix.add(1, 0, 2);
    matrix.add(1, 1, 2);
    matrix.add(2, 1, 1);
    matrix.add(2, 2, 3);
    matrix.add(3, 3, 7);
    ASSERT_TRUE(matrix.factor());
    EXPECT_NEAR(matrix.pivot(0) * matrix.pivot(1) * matrix.pivot(2), 8, 1e-14);
    EXPECT_DOUBLE_EQ(matrix.pivot(3), 7);
    EXPECT_EQ(matrix.diagonal(1), 2);
}

TEST(SparseSymmetric, RefusesASingularMatrix) {
    // Second differences alone leave every straight line free; an unknown with no entries, or one not a number, is not
    // determined either.
    const auto alongU = [](int i, int j) { return 120 * j + i; };
    for (const int nv : {1, 5, 150}) EXPECT_FALSE(bendingOf(120, nv, false, alongU, 0).sparse.factor()) << nv;
    SparseSymmetricMatrix empty(3), undefined(2);
    empty.add(0, 0, 1);
    empty.add(2, 2, 1);
    EXPECT_FALSE(empty.factor());
    undefined.add(0, 0, 1);
    undefined.add(1, 1, NAN);
    EXPECT_FALSE(undefined.factor());
    EXPECT_TRUE(SparseSymmetricMatrix(0).factor());
}

TEST(SparseSymmetric, RefusesAnUndeterminedUnknownWhicheverWayItEliminates) {
    // A strip keeps a band and a wide net takes dense blocks; in each, an unknown in the middle of the numbering that
    // nothing reaches, or one entry off the diagonal that is not a number or not finite, leaves it undetermined.
    for (const int nv : {5, 150}) {
        const int nu = 150, middle = nu * nv / 2;
        const auto alongU = [&](int i, int j) { return nu * j + i; };
        const auto skipping = [&](int i, int j) { return alongU(i, j) + (alongU(i, j) >= middle); };
        ASSERT_TRUE(bendingOf(nu, nv, false, alongU).sparse.factor()) << nv;
        EXPECT_FALSE(bendingOf(nu, nv, false, skipping, 1e-3, nu * nv + 1).sparse.factor()) << nv;
        for (const double bad : {NAN, INFINITY, -INFINITY}) {
            Both both = bendingOf(nu, nv, false, alongU);
            both.sparse.add(middle + nu, middle, bad);
            EXPECT_FALSE(both.sparse.factor()) << nv << " " << bad;
        }
    }
}
