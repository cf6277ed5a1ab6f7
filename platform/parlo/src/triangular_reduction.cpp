/*
 * Reduces a matrix to an upper triangle by Householder reflections, a block of up to 32 rows at a
 * time, and keeps the reflections for later right-hand sides. The constructor sorts the rows,
 * copies each block into a dense buffer and folds it into `mR`. `project` must replay the blocks
 * in that same order; `backSubstitute` can then solve with the triangle. The singular value tests
 * need only the triangle, not the reflections.
 */
#include "triangular_reduction.h"

#include "gram.h"

#include <algorithm>
#include <numeric>

namespace parlo {
namespace {

struct RowExtent {
    int row = 0;
    int first = 0;
    int end = 0;
};

/// The non-zero rows, ordered by their first non-zero column.
std::vector<RowExtent> sortedExtents(const DoubleGenMat& a) {
    std::vector<RowExtent> extents(a.rows());
    for (int j = 0; j < a.cols(); ++j) {
        for (int i = 0; i < a.rows(); ++i) {
            if (a(i, j) == 0) continue;
            // An `end` of 0 means nothing found yet, so `first` is set once while `end` keeps
            // moving: non-zeros in columns 2 and 5 give 2 and 6.
            extents[i] = {i, extents[i].end == 0 ? j : extents[i].first, j + 1};
        }
    }
    std::erase_if(extents, [](const RowExtent& extent) { return extent.end == 0; });
    std::stable_sort(extents.begin(), extents.end(),
                     [](const RowExtent& x, const RowExtent& y) { return x.first < y.first; });
    return extents;
}

}  // namespace

TriangularReduction::TriangularReduction(const DoubleGenMat& a)
    : mRows(a.rows()), mR(RowMajorMatrix::Zero(a.cols(), a.cols())), mRowEnd(a.cols()) {
    const std::vector<RowExtent> extents = sortedExtents(a);
    int end = 0;
    for (std::size_t start = 0; start < extents.size(); start += kBlockRows) {
        const auto members =
            std::span(extents).subspan(start, std::min<std::size_t>(kBlockRows, extents.size() - start));
        // `end` carries over between blocks, since rows of R filled earlier may reach further than
        // this block's own rows.
        for (const RowExtent& extent : members) end = std::max(end, extent.end);

        Block& block = mBlocks.emplace_back(Block{});
        block.firstCol = members.front().first;
        // A short last block leaves zero rows, which add nothing to the reflections.
        block.reflections = BlockMatrix::Zero(kBlockRows, end - block.firstCol);
        for (const RowExtent& extent : members) {
            for (int j = extent.first; j < extent.end; ++j)
                block.reflections(std::ssize(block.sourceRows), j - block.firstCol) = a(extent.row, j);
            block.sourceRows.push_back(extent.row);
        }
        fold(block);
    }
}

void TriangularReduction::fold(Block& block) {
    BlockMatrix& rows = block.reflections;
    const int width = static_cast<int>(rows.cols());
    // A column skipped below keeps scale 0, which makes its step in `project` do nothing.
    block.scales = Eigen::VectorXd::Zero(width);
    for (int k = 0; k < width; ++k) {
        const double below = rows.col(k).squaredNorm();
        // Squares this small have lost digits to underflow, and a reflection built from them would not be orthogonal.
        if (below < 1e-290) continue;
        const int pivot = block.firstCol + k;
        double* const top = &mR(pivot, block.firstCol);
        // Taking the sign opposite to `top[k]` avoids cancellation in `top[k] - diagonal`. With
        // `top[k]` 3 and `below` 16, the diagonal is -5, the scale 1.6 and the divisor 8.
        const double diagonal = -std::copysign(std::sqrt(top[k] * top[k] + below), top[k]);
        const double scale = (diagonal - top[k]) / diagonal;
        const BlockColumn reflection = rows.col(k) / (top[k] - diagonal);
        for (int j = k + 1; j < width; ++j) {
            const double amount = scale * (top[j] + reflection.dot(rows.col(j)));
            top[j] -= amount;
            rows.col(j) -= amount * reflection;
        }
        top[k] = diagonal;
        // The reflection has cleared this column, so its storage can hold the reflection itself.
        rows.col(k) = reflection;
        block.scales[k] = scale;
        mRowEnd[pivot] = block.firstCol + width;
    }
}

Eigen::VectorXd TriangularReduction::project(const DoubleVec& b) const {
    Eigen::VectorXd top = Eigen::VectorXd::Zero(cols());
    for (const Block& block : mBlocks) {
        BlockColumn rest = BlockColumn::Zero();
        for (int i = 0; i < std::ssize(block.sourceRows); ++i) rest[i] = b[block.sourceRows[i]];
        for (int k = 0; k < block.scales.size(); ++k) {
            const double amount = block.scales[k] * (top[block.firstCol + k] + block.reflections.col(k).dot(rest));
            top[block.firstCol + k] -= amount;
            rest -= amount * block.reflections.col(k);
        }
    }
    return top;
}

// Works upwards, so the unknowns right of the diagonal are already solved. The leading diagonal
// entries must be non-zero.
void TriangularReduction::backSubstitute(Eigen::VectorXd& x, int count) const {
    for (int i = count - 1; i >= 0; --i) {
        const int known = std::max(std::min(mRowEnd[i], count) - i - 1, 0);
        x[i] = (x[i] - mR.row(i).segment(i + 1, known).dot(x.segment(i + 1, known))) / mR(i, i);
    }
}

double TriangularReduction::singularValueFloor() const {
    if (mRows < cols() || cols() == 0 || (mR.diagonal().array() == 0).any()) return 0;
    double squaredNorm = 0;
    Eigen::VectorXd column(cols());
    // Column j of the inverse solves R·y = e_j and is zero below row j, so j + 1 entries suffice.
    for (int j = 0; j < cols(); ++j) {
        column.head(j).setZero();
        column[j] = 1;
        backSubstitute(column, j + 1);
        squaredNorm += column.head(j + 1).squaredNorm();
    }
    return squaredNorm > 0 ? 1 / std::sqrt(squaredNorm) : 0;
}

int TriangularReduction::bandWidth() const {
    int width = 0;
    for (int i = 0; i < cols(); ++i) width = std::max(width, mRowEnd[i] - i);
    return width;
}

bool TriangularReduction::singularValuesExceed(double bound) const {
    if (mRows < cols()) return false;
    std::vector<int> unknowns;
    return gramExceeds(cols(), bound, [&](const auto& addRow) {
        for (int i = 0; i < cols(); ++i) {
            // A row that no reflection reached has end 0; it still passes on its diagonal entry.
            const int end = std::max(mRowEnd[i], i + 1);
            unknowns.resize(end - i);
            std::iota(unknowns.begin(), unknowns.end(), i);
            addRow(std::span<const int>(unknowns), std::span<const double>(&mR(i, i), unknowns.size()));
        }
    });
}

}  // namespace parlo
