#pragma once

#include <parlo/matrix.h>

#include <Eigen/Core>

#include <vector>

namespace parlo {

/// A = Q·R without pivoting, R square with as many columns as A.
///
/// The rows are sorted by their first non-zero column and folded into R a block at a time by Householder reflections.
/// A block touches only the columns between its first non-zero one and the last one seen so far.
class TriangularReduction {
public:
    using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    explicit TriangularReduction(const DoubleGenMat& a);

    int rows() const { return mRows; }
    int cols() const { return static_cast<int>(mR.cols()); }
    const RowMajorMatrix& triangle() const { return mR; }

    /// 1 / |R⁻¹| in the Frobenius norm, which no singular value lies below; 0 when R is singular. It costs the square
    /// of the columns times the band width.
    double singularValueFloor() const;
    /// Whether every singular value is provably above `bound`, from RᵀR, which is as sparse as R's band; false may
    /// also mean that rounding leaves it open.
    bool singularValuesExceed(double bound) const;
    /// The most entries of a row of R from its diagonal on.
    int bandWidth() const;

    /// The leading `cols()` entries of Qᵀ·b.
    Eigen::VectorXd project(const DoubleVec& b) const;

    /// Replaces the first `count` entries of x by the solution of that leading part of R·y = x.
    void backSubstitute(Eigen::VectorXd& x, int count) const;

private:
    static constexpr int kBlockRows = 32;
    using BlockMatrix = Eigen::Matrix<double, kBlockRows, Eigen::Dynamic>;
    using BlockColumn = Eigen::Matrix<double, kBlockRows, 1>;

    struct Block {
        std::vector<int> sourceRows;
        int firstCol = 0;
        BlockMatrix reflections;  ///< Column k, under an implied 1 in row `firstCol + k` of R, is one reflection.
        Eigen::VectorXd scales;
    };

    void fold(Block& block);

    int mRows;
    RowMajorMatrix mR;
    std::vector<int> mRowEnd;  ///< One past the last non-zero column of each row of R.
    std::vector<Block> mBlocks;
};

}  // namespace parlo
