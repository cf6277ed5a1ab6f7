#pragma once

#include <parlo/vector.h>

namespace parlo {

/// A handle on a dense matrix in a shared buffer, with the sharing and assignment rules of `Vector`.
/// A new matrix is stored column by column; a view may have any two strides.
template <class T>
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int cols) : Matrix(Vector<T>(checkedProduct(rows, cols)), rows, cols) {}
    Matrix(int rows, int cols, T value) : Matrix(rows, cols) { fill(value); }
    Matrix(const Matrix&) = default;

    /// A writable view of `values`, read column by column.
    Matrix(const Vector<T>& values, int rows, int cols)
        : mBuffer(values.mBuffer),
          mData(values.mData),
          mRows(rows),
          mCols(cols),
          mRowStride(values.mStride),
          mColStride(values.mStride * rows) {
        requireSize(checkedProduct(rows, cols) == values.length());
    }

    /// Written out row by row, as on paper.
    static Matrix fromRows(std::initializer_list<std::initializer_list<T>> rows) {
        Matrix result(static_cast<int>(rows.size()), rows.size() ? static_cast<int>(rows.begin()->size()) : 0);
        int i = 0;
        for (const auto& values : rows) result.row(i++) += Vector<T>(values);
        return result;
    }

    static Matrix identity(int size) {
        Matrix result(size, size);
        for (int i = 0; i < size; ++i) result(i, i) = 1;
        return result;
    }

    Matrix& operator=(const Matrix& other) {
        if (!hasShapeOf(other)) return reference(other.copy());
        return combine(other, [](T& mine, T theirs) { mine = theirs; });
    }

    Matrix& reference(const Matrix& other) {
        mBuffer = other.mBuffer;
        mData = other.mData;
        mRows = other.mRows;
        mCols = other.mCols;
        mRowStride = other.mRowStride;
        mColStride = other.mColStride;
        return *this;
    }

    Matrix copy() const { return resized(mRows, mCols); }
    void deepenShallowCopy() { reference(copy()); }

    /// Detaches from all sharers, keeping each entry (i, j) that still exists; new entries are zero.
    void resize(int rows, int cols) { reference(resized(rows, cols)); }
    void reshape(int rows, int cols) { resize(rows, cols); }

    int rows() const { return mRows; }
    int cols() const { return mCols; }
    bool empty() const { return mRows == 0 || mCols == 0; }
    template <class U>
    bool hasShapeOf(const Matrix<U>& other) const {
        return mRows == other.rows() && mCols == other.cols();
    }

    /// Entry (i, j) lies at `data()[i * rowStride() + j * colStride()]`.
    T* data() { return mData; }
    const T* data() const { return mData; }
    std::ptrdiff_t rowStride() const { return mRowStride; }
    std::ptrdiff_t colStride() const { return mColStride; }

    T& operator()(int i, int j) { return checkedAt(i, j); }
    const T& operator()(int i, int j) const { return checkedAt(i, j); }

    /// Writable views.
    Vector<T> row(int i) const {
        requireIndex(i, mRows);
        return empty() ? Vector<T>() : Vector<T>(mBuffer, &at(i, 0), mCols, mColStride);
    }
    Vector<T> col(int j) const {
        requireIndex(j, mCols);
        return empty() ? Vector<T>() : Vector<T>(mBuffer, &at(0, j), mRows, mRowStride);
    }
    Matrix block(int firstRow, int firstCol, int rows, int cols) const {
        requireSize(rows >= 0 && cols >= 0);
        if (firstRow < 0 || firstCol < 0 || rows > mRows - firstRow || cols > mCols - firstCol) throwBadIndex();
        Matrix view(*this);
        view.mRows = rows;
        view.mCols = cols;
        view.mData = view.empty() ? nullptr : &at(firstRow, firstCol);
        return view;
    }
    Matrix colBlock(int firstCol, int cols) const { return block(0, firstCol, mRows, cols); }
    Matrix transposedView() const {
        Matrix view(*this);
        std::swap(view.mRows, view.mCols);
        std::swap(view.mRowStride, view.mColStride);
        return view;
    }

    /// A writable view of all entries, column by column. They must be evenly spaced, as they are in every new matrix,
    /// column block and tuple component.
    Vector<T> flat() const {
        if (empty()) return {};
        requireSize(mCols == 1 || mColStride == mRowStride * mRows);
        return Vector<T>(mBuffer, mData, mRows * mCols, mRowStride);
    }

    void fill(T value) {
        eachColumn([value](Vector<T> column) { column.fill(value); });
    }
    void clampZero(double tolerance) {
        eachColumn([tolerance](Vector<T> column) { column.clampZero(tolerance); });
    }

    /// The largest entry, signed. The matrix must not be empty.
    T maxValue() const {
        T largest = (*this)(0, 0);
        eachColumn([&largest](const Vector<T>& column) {
            const T value = column.maxValue();
            largest = value > largest ? value : largest;
        });
        return largest;
    }
    int countValue(T value) const {
        int count = 0;
        eachColumn([&](const Vector<T>& column) { count += column.countValue(value); });
        return count;
    }
    bool isEqual(T value, double tolerance) const {
        bool equal = true;
        eachColumn([&](const Vector<T>& column) { equal = equal && column.isEqual(value, tolerance); });
        return equal;
    }

    Matrix& operator+=(const Matrix& other) {
        return combine(other, [](T& mine, T theirs) { mine += theirs; });
    }
    Matrix& operator-=(const Matrix& other) {
        return combine(other, [](T& mine, T theirs) { mine -= theirs; });
    }
    Matrix& operator*=(T factor) {
        eachColumn([factor](Vector<T> column) { column *= factor; });
        return *this;
    }
    Matrix& operator/=(T divisor) {
        eachColumn([divisor](Vector<T> column) { column /= divisor; });
        return *this;
    }

    friend Matrix operator+(const Matrix& a, const Matrix& b) { return a.copy() += b; }
    friend Matrix operator-(const Matrix& a, const Matrix& b) { return a.copy() -= b; }
    friend Matrix operator*(const Matrix& a, T factor) { return a.copy() *= factor; }
    friend Matrix operator*(T factor, const Matrix& a) { return a * factor; }

private:
    T& at(int i, int j) const { return mData[i * mRowStride + j * mColStride]; }

    T& checkedAt(int i, int j) const {
        requireIndex(i, mRows);
        requireIndex(j, mCols);
        return at(i, j);
    }

    Matrix resized(int rows, int cols) const {
        Matrix result(rows, cols);
        const int keptRows = rows < mRows ? rows : mRows;
        const int keptCols = cols < mCols ? cols : mCols;
        for (int j = 0; j < keptCols; ++j)
            for (int i = 0; i < keptRows; ++i) result.at(i, j) = at(i, j);
        return result;
    }

    template <class Operation>
    void eachColumn(Operation operation) const {
        for (int j = 0; j < mCols; ++j) operation(col(j));
    }

    template <class Operation>
    Matrix& combine(const Matrix& other, Operation operation) {
        requireSize(hasShapeOf(other));
        const Matrix source = mBuffer == other.mBuffer ? other.copy() : other;
        for (int j = 0; j < mCols; ++j)
            for (int i = 0; i < mRows; ++i) operation(at(i, j), source.at(i, j));
        return *this;
    }

    std::shared_ptr<T[]> mBuffer;
    T* mData = nullptr;
    int mRows = 0;
    int mCols = 0;
    std::ptrdiff_t mRowStride = 1;
    std::ptrdiff_t mColStride = 0;
};

}  // namespace parlo

using DoubleGenMat = parlo::Matrix<double>;
using IntGenMat = parlo::Matrix<std::int32_t>;

/// A·B, as a new matrix. Zero entries of B cost nothing, which suits the banded matrices of spline work.
PARLO_EXPORT DoubleGenMat product(const DoubleGenMat& a, const DoubleGenMat& b);
/// A·x.
PARLO_EXPORT DoubleVec product(const DoubleGenMat& a, const DoubleVec& x);
/// A·Bᵀ.
PARLO_EXPORT DoubleGenMat transProduct(const DoubleGenMat& a, const DoubleGenMat& b);
/// Aᵀ·B.
PARLO_EXPORT DoubleGenMat transposeProduct(const DoubleGenMat& a, const DoubleGenMat& b);
/// Aᵀ, as a new matrix.
PARLO_EXPORT DoubleGenMat transpose(const DoubleGenMat& a);
/// The Kronecker product: entry `j * u.length() + i` is `v[j] * u[i]`.
PARLO_EXPORT DoubleVec kronecker(const DoubleVec& v, const DoubleVec& u);
