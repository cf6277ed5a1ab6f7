#include <parlo/factorisations.h>

#include "eigen_bridge.h"
#include "gram.h"
#include "triangular_reduction.h"

#include <Eigen/QR>

#include <numeric>
#include <vector>

namespace {

/// Up to this many band widths of columns, the floor of the singular values is quicker than proving a bound.
constexpr int kFloorFirstBands = 8;

}  // namespace

struct parlo::PivotedQR : Eigen::ColPivHouseholderQR<Eigen::MatrixXd> {
    explicit PivotedQR(const Eigen::MatrixXd& a) : Eigen::ColPivHouseholderQR<Eigen::MatrixXd>(a) {}

    Eigen::VectorXd basicSolution(Eigen::VectorXd b, int rank) const {
        const Eigen::MatrixXd& factors = matrixQR();
        for (int k = 0; k < rank; ++k) {
            const auto reflection = factors.col(k).tail(b.size() - k - 1);
            const double amount = hCoeffs()[k] * (b[k] + reflection.dot(b.tail(reflection.size())));
            b[k] -= amount;
            b.tail(reflection.size()) -= amount * reflection;
        }
        Eigen::VectorXd x = Eigen::VectorXd::Zero(b.size());
        for (int k = rank - 1; k >= 0; --k) {
            const double value = b[k] / factors(k, k);
            b.head(k) -= value * factors.col(k).head(k);
            x[colsPermutation().indices()[k]] = value;
        }
        return x;
    }
};

DoubleLeastSqQR::DoubleLeastSqQR(const DoubleGenMat& a, double tolerance) : mTolerance(tolerance) { factor(a); }

void DoubleLeastSqQR::factor(const DoubleGenMat& a) {
    mReduction = std::make_shared<parlo::TriangularReduction>(a);
    mPivoted.reset();
    setTolerance(mTolerance);
}

void DoubleLeastSqQR::setTolerance(double tolerance) {
    mTolerance = std::max(tolerance, 0.0);
    mRank = 0;
    if (!mReduction || mReduction->cols() == 0) return;

    // No diagonal entry of any triangular factor is below the smallest singular value, so pivoting would find nothing.
    // The floor costs the square of the columns times the band width, the proof the columns times the square of the
    // band width and a sparse factorisation; the cheaper goes first.
    const auto floorAbove = [this] { return mReduction->singularValueFloor() > mTolerance; };
    const auto provedAbove = [this] { return mReduction->singularValuesExceed(mTolerance); };
    const bool floorFirst = mReduction->cols() <= kFloorFirstBands * mReduction->bandWidth();
    if (floorFirst ? floorAbove() || provedAbove() : provedAbove() || floorAbove()) {
        mPivoted.reset();
        mRank = mReduction->cols();
        return;
    }
    if (!mPivoted) mPivoted = std::make_shared<parlo::PivotedQR>(mReduction->triangle());
    const int limit = std::min(mReduction->rows(), mReduction->cols());
    while (mRank < limit && std::abs(mPivoted->matrixQR()(mRank, mRank)) > mTolerance) ++mRank;
}

int DoubleLeastSqQR::numFreeCols() const { return mReduction ? mReduction->cols() - mRank : 0; }

DoubleVec DoubleLeastSqQR::solve(const DoubleVec& b) const {
    parlo::requireSize(mReduction && b.length() == mReduction->rows());
    Eigen::VectorXd x = mReduction->project(b);
    if (mPivoted)
        x = mPivoted->basicSolution(x, mRank);
    else
        mReduction->backSubstitute(x, mRank);
    return DoubleVec(std::span<const double>(x.data(), static_cast<std::size_t>(x.size())));
}

double singularValueFloor(const DoubleGenMat& a) {
    return a.rows() < a.cols() ? 0 : parlo::TriangularReduction(a).singularValueFloor();
}

bool singularValuesExceed(const DoubleGenMat& a, double bound) {
    if (a.rows() < a.cols()) return false;
    // One pass over the entries as they are stored, then the non-zero ones sorted into rows.
    struct Entry {
        int row;
        int col;
        double value;
    };
    std::vector<Entry> entries;
    std::vector<int> starts(a.rows() + 1);
    for (int j = 0; j < a.cols(); ++j) {
        for (int i = 0; i < a.rows(); ++i) {
            if (a(i, j) == 0) continue;
            entries.push_back({i, j, a(i, j)});
            ++starts[i + 1];
        }
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> columns(entries.size());
    std::vector<double> values(entries.size());
    std::vector<int> filled(starts.begin(), starts.end() - 1);
    for (const Entry& entry : entries) {
        columns[filled[entry.row]] = entry.col;
        values[filled[entry.row]++] = entry.value;
    }
    return parlo::gramExceeds(a.cols(), bound, [&](const auto& addRow) {
        for (int i = 0; i < a.rows(); ++i) {
            const std::size_t start = starts[i], count = starts[i + 1] - starts[i];
            addRow(std::span<const int>(columns).subspan(start, count),
                   std::span<const double>(values).subspan(start, count));
        }
    });
}
