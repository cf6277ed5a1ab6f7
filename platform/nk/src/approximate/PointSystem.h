#pragma once

#include <nk/BandMatrix.h>
#include <nk/vector_ops.h>

namespace nk {

/// A symmetric positive definite system whose unknowns are points, some of them known beforehand.
class PointSystem {
public:
    PointSystem(int size, int dim)
        : mMatrix(size), mDim(dim), mValues(static_cast<std::size_t>(size) * dim), mHeld(size) {}

    /// The right side of an equation, and after `solve` its unknown.
    double* value(int index) { return mValues.data() + static_cast<std::size_t>(index) * mDim; }
    bool isHeld(int index) const { return mHeld[index]; }

    /// Makes an unknown known. This comes before any term is added.
    void hold(int index, const double* point) {
        if (!mHeld[index]) mMatrix.add(index, index, 1);
        mHeld[index] = true;
        nk_V_copy(point, value(index), mDim);
    }

    /// Adds `factor` times unknown `j` to the left side of equation `i`. The mirrored term must be added too.
    void addLeft(int i, int j, double factor) {
        if (mHeld[j])
            addRight(i, -factor, value(j));
        else if (!mHeld[i] && i >= j)
            mMatrix.add(i, j, factor);
    }

    void addRight(int i, double factor, const double* point) {
        if (mHeld[i]) return;
        double* const target = value(i);
        for (int c = 0; c < mDim; ++c) target[c] += factor * point[c];
    }

    bool solve() {
        if (!mMatrix.factor()) return false;
        mMatrix.solve(mValues, mDim);
        return true;
    }

private:
    BandMatrix mMatrix;
    int mDim;
    std::vector<double> mValues;
    std::vector<bool> mHeld;
};

}  // namespace nk
