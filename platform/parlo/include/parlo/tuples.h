#pragma once

#include <parlo/matrix.h>

/// A list of points of one dimension (the tuple size), stored point after point, with the sharing and assignment rules
/// of `DoubleVec`. A list of tuple size 0 holds no points.
class TtupleVector {
public:
    TtupleVector() = default;
    TtupleVector(int tupleSize, int count) : mValues(parlo::checkedProduct(tupleSize, count)), mTupleSize(tupleSize) {}
    TtupleVector(const TtupleVector&) = default;

    /// A writable view of `values`, whose length must be a multiple of `tupleSize`.
    TtupleVector(int tupleSize, const DoubleVec& values) : mValues(values), mTupleSize(tupleSize) {
        parlo::requireSize(tupleSize > 0 ? values.length() % tupleSize == 0 : tupleSize == 0 && values.empty());
    }

    TtupleVector& operator=(const TtupleVector& other) {
        if (mTupleSize != other.mTupleSize) return reference(other.copy());
        mValues = other.mValues;
        return *this;
    }

    TtupleVector& reference(const TtupleVector& other) {
        mValues.reference(other.mValues);
        mTupleSize = other.mTupleSize;
        return *this;
    }

    TtupleVector copy() const { return {mTupleSize, mValues.copy()}; }
    void deepenShallowCopy() { mValues.deepenShallowCopy(); }

    /// Detaches, keeping the leading points; new points are zero.
    void resize(int count) { mValues.resize(parlo::checkedProduct(mTupleSize, count)); }

    int tupleSize() const { return mTupleSize; }
    int count() const { return mTupleSize > 0 ? mValues.length() / mTupleSize : 0; }
    bool empty() const { return mValues.empty(); }

    /// Writable views: one point, one coordinate of every point, all scalars, and the matrix with a point per column.
    DoubleVec realPoint(int i) const { return columns().col(i); }
    DoubleVec component(int k) const { return columns().row(k); }
    DoubleVec flat() const { return mValues; }
    DoubleGenMat columns() const { return {mValues, mTupleSize, count()}; }

private:
    DoubleVec mValues;
    int mTupleSize = 0;
};

/// A grid of points of one dimension d, with the sharing and assignment rules of `DoubleVec`.
/// Coordinate c of point (i, j) is scalar `(j * rows() + i) * d + c`. For a surface, i runs along u.
class TtupleMatrix {
public:
    TtupleMatrix() = default;
    TtupleMatrix(int tupleSize, int rows, int cols)
        : mPoints(tupleSize, parlo::checkedProduct(rows, cols)), mRows(rows), mCols(cols) {}
    TtupleMatrix(const TtupleMatrix&) = default;

    /// A writable view of `points`, read column by column.
    TtupleMatrix(const TtupleVector& points, int rows, int cols) : mPoints(points), mRows(rows), mCols(cols) {
        parlo::requireSize(parlo::checkedProduct(rows, cols) == points.count());
    }

    TtupleMatrix& operator=(const TtupleMatrix& other) {
        if (!hasShapeOf(other)) return reference(other.copy());
        mPoints = other.mPoints;
        return *this;
    }

    TtupleMatrix& reference(const TtupleMatrix& other) {
        mPoints.reference(other.mPoints);
        mRows = other.mRows;
        mCols = other.mCols;
        return *this;
    }

    TtupleMatrix copy() const {
        TtupleMatrix result(*this);
        result.deepenShallowCopy();
        return result;
    }
    void deepenShallowCopy() { mPoints.deepenShallowCopy(); }

    /// Detaches, keeping each point (i, j) that still exists; new points are zero.
    void resize(int rows, int cols) {
        TtupleMatrix result(tupleSize(), rows, cols);
        for (int k = 0; k < tupleSize(); ++k) {
            DoubleGenMat values = component(k);
            values.resize(rows, cols);
            result.setComponent(k, values);
        }
        reference(result);
    }

    int tupleSize() const { return mPoints.tupleSize(); }
    int rows() const { return mRows; }
    int cols() const { return mCols; }
    bool empty() const { return mPoints.empty(); }
    bool hasShapeOf(const TtupleMatrix& other) const {
        return tupleSize() == other.tupleSize() && mRows == other.mRows && mCols == other.mCols;
    }

    /// Writable views: one point, one coordinate of every point, all points in storage order, and all scalars.
    DoubleVec realPoint(int i, int j) const {
        parlo::requireIndex(i, mRows);
        parlo::requireIndex(j, mCols);
        return flat().slice((j * mRows + i) * tupleSize(), tupleSize());
    }
    DoubleGenMat component(int k) const { return {mPoints.component(k), mRows, mCols}; }
    TtupleVector tuples() const { return mPoints; }
    DoubleVec flat() const { return mPoints.flat(); }

    void setComponent(int k, const DoubleGenMat& values) {
        parlo::requireSize(values.rows() == mRows && values.cols() == mCols);
        component(k) = values;
    }

private:
    TtupleVector mPoints;
    int mRows = 0;
    int mCols = 0;
};
