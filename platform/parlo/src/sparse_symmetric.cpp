#include <parlo/sparse_symmetric.h>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cassert>
#include <vector>

namespace parlo {

namespace {

struct Entry {
    int column;
    double value;
};

using Factors = Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Upper, Eigen::AMDOrdering<int>>;

}  // namespace

struct SparseFactors {
    /// Row i holds the entries of columns up to i, unsorted; emptied by `factor`.
    std::vector<std::vector<Entry>> rows;
    std::vector<double> diagonal;
    /// The unknowns of the last outer product, and the place of each of its products among the rows, as the pairs
    /// come in `addOuterProduct`.
    std::vector<int> lastUnknowns;
    std::vector<std::pair<int, int>> lastPlaces;
    Factors factors;
    bool factored = false;
    /// D, in the numbering of the unknowns.
    std::vector<double> pivots;

    /// The place of the entry of the lower triangle at (row, column) in its row, added when new.
    int placeOf(int row, int column) {
        std::vector<Entry>& entries = rows[row];
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (entries[k].column == column) return static_cast<int>(k);
        entries.push_back({column, 0});
        return static_cast<int>(entries.size()) - 1;
    }
};

SparseSymmetricMatrix::SparseSymmetricMatrix(int size) : mFactors(std::make_unique<SparseFactors>()) {
    mFactors->rows.resize(std::max(size, 0));
    mFactors->diagonal.resize(std::max(size, 0));
}

SparseSymmetricMatrix::SparseSymmetricMatrix(SparseSymmetricMatrix&&) noexcept = default;
SparseSymmetricMatrix& SparseSymmetricMatrix::operator=(SparseSymmetricMatrix&&) noexcept = default;
SparseSymmetricMatrix::~SparseSymmetricMatrix() = default;

int SparseSymmetricMatrix::size() const { return mFactors ? static_cast<int>(mFactors->diagonal.size()) : 0; }

void SparseSymmetricMatrix::add(int i, int j, double value) {
    assert(!mFactors->factored);
    if (i == j) mFactors->diagonal[i] += value;
    const int row = std::max(i, j), column = std::min(i, j);
    mFactors->rows[row][mFactors->placeOf(row, column)].value += value;
}

void SparseSymmetricMatrix::addOuterProduct(std::span<const int> unknowns, std::span<const double> coefficients,
                                            double weight) {
    assert(!mFactors->factored && unknowns.size() == coefficients.size());
    SparseFactors& factors = *mFactors;
    const bool repeated =
        std::equal(unknowns.begin(), unknowns.end(), factors.lastUnknowns.begin(), factors.lastUnknowns.end());
    if (!repeated) {
        factors.lastUnknowns.assign(unknowns.begin(), unknowns.end());
        factors.lastPlaces.clear();
    }
    std::size_t pair = 0;
    for (std::size_t k = 0; k < unknowns.size(); ++k) {
        const int row = unknowns[k];
        const double scaled = weight * coefficients[k];
        for (std::size_t l = 0; l < unknowns.size(); ++l) {
            const int column = unknowns[l];
            if (column > row) continue;
            const double value = scaled * coefficients[l];
            if (row == column) factors.diagonal[row] += value;
            if (!repeated) factors.lastPlaces.emplace_back(row, factors.placeOf(row, column));
            const auto [at, place] = factors.lastPlaces[pair++];
            factors.rows[at][place].value += value;
        }
    }
}

double SparseSymmetricMatrix::diagonal(int index) const { return mFactors->diagonal[index]; }

bool SparseSymmetricMatrix::factor() {
    // Far below the rounding that elimination leaves in a dependent pivot, and as the band solve has it.
    constexpr double kLeastPivotRatio = 1e-14;
    SparseFactors& factors = *mFactors;
    assert(!factors.factored);
    factors.factored = true;
    const int size = this->size();
    if (size == 0) return true;
    // Row i of the lower triangle is column i of the upper.
    Eigen::SparseMatrix<double> matrix(size, size);
    std::size_t count = 0;
    for (const std::vector<Entry>& row : factors.rows) count += row.size();
    matrix.reserve(static_cast<Eigen::Index>(count));
    for (int i = 0; i < size; ++i) {
        std::vector<Entry>& row = factors.rows[i];
        std::sort(row.begin(), row.end(), [](const Entry& a, const Entry& b) { return a.column < b.column; });
        matrix.startVec(i);
        for (const Entry& entry : row) matrix.insertBack(entry.column, i) = entry.value;
        std::vector<Entry>().swap(row);
    }
    matrix.finalize();
    std::vector<std::vector<Entry>>().swap(factors.rows);
    std::vector<int>().swap(factors.lastUnknowns);
    std::vector<std::pair<int, int>>().swap(factors.lastPlaces);

    factors.factors.compute(matrix);
    if (factors.factors.info() != Eigen::Success) return false;
    const Eigen::VectorXd pivots = factors.factors.vectorD();
    const auto& order = factors.factors.permutationP().indices();
    factors.pivots.resize(size);
    for (int i = 0; i < size; ++i) factors.pivots[i] = pivots[order.size() == 0 ? i : order[i]];
    for (int i = 0; i < size; ++i)
        if (!(std::abs(factors.pivots[i]) > kLeastPivotRatio * std::abs(factors.diagonal[i]))) return false;
    return true;
}

double SparseSymmetricMatrix::pivot(int index) const {
    assert(mFactors->factored);
    return mFactors->pivots[index];
}

void SparseSymmetricMatrix::solve(std::span<double> values, int width) const {
    assert(mFactors->factored && values.size() == static_cast<std::size_t>(size()) * width);
    if (size() == 0 || width == 0) return;
    using Rows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    Eigen::Map<Rows> sides(values.data(), size(), width);
    const Eigen::MatrixXd solutions = mFactors->factors.solve(Eigen::MatrixXd(sides));
    sides = solutions;
}

}  // namespace parlo
