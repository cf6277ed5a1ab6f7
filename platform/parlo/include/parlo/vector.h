#pragma once

#include <parlo/export.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace parlo {

[[noreturn]] PARLO_EXPORT void throwBadIndex();  ///< Raises `std::out_of_range`.
[[noreturn]] PARLO_EXPORT void throwBadSize();   ///< Raises `std::length_error`.

inline void requireIndex(int index, int count) {
    if (index < 0 || index >= count) throwBadIndex();
}

inline void requireSize(bool fits) {
    if (!fits) throwBadSize();
}

/// `a * b` as an element count; raises `std::length_error` when a factor is negative or the product overflows.
inline int checkedProduct(int a, int b) {
    requireSize(a >= 0 && b >= 0 && std::int64_t{a} * b <= INT32_MAX);
    return a * b;
}

template <class T>
class Matrix;

/// A handle on evenly spaced elements of a shared buffer.
///
/// Copy construction and `reference` share the elements, also those of a const source; views allocate nothing and keep
/// the buffer alive. Assignment copies values: into the shared elements when the lengths agree, else into a new private
/// buffer. Hence these handles must not be swapped, sorted or erased inside a standard container.
///
/// An index or a size that does not fit raises `std::out_of_range` or `std::length_error` and changes nothing.
template <class T>
class Vector {
public:
    Vector() = default;
    explicit Vector(int length) : mLength(checkedProduct(length, 1)) {
        if (length > 0) mBuffer = std::make_shared<T[]>(static_cast<std::size_t>(length));
        mData = mBuffer.get();
    }
    Vector(int length, T value) : Vector(length) { fill(value); }
    explicit Vector(std::span<const T> values) : Vector(static_cast<int>(values.size())) {
        for (int i = 0; i < mLength; ++i) mData[i] = values[static_cast<std::size_t>(i)];
    }
    Vector(std::initializer_list<T> values) : Vector(std::span<const T>(values.begin(), values.size())) {}
    Vector(const Vector&) = default;

    /// `start`, `start + step`, ... (`count` values).
    static Vector sequence(int count, T start = 0, T step = 1) {
        Vector result(count);
        for (int i = 0; i < count; ++i) result.mData[i] = static_cast<T>(start + i * step);
        return result;
    }

    Vector& operator=(const Vector& other) {
        if (mLength != other.mLength) return reference(other.copy());
        return combine(other, [](T& mine, T theirs) { mine = theirs; });
    }

    /// Rebinds this handle to the elements of `other`.
    Vector& reference(const Vector& other) {
        mBuffer = other.mBuffer;
        mData = other.mData;
        mLength = other.mLength;
        mStride = other.mStride;
        return *this;
    }

    /// The same values in compact private storage.
    Vector copy() const { return resized(mLength); }
    void deepenShallowCopy() { reference(copy()); }

    /// Detaches from all sharers, keeping the leading entries; new entries are zero.
    void resize(int length) { reference(resized(length)); }
    void reshape(int length) { resize(length); }

    int length() const { return mLength; }
    bool empty() const { return mLength == 0; }

    /// Element i lies at `data()[i * stride()]`. Only views have a stride other than 1.
    T* data() { return mData; }
    const T* data() const { return mData; }
    std::ptrdiff_t stride() const { return mStride; }

    T& operator[](int i) {
        requireIndex(i, mLength);
        return at(i);
    }
    const T& operator[](int i) const {
        requireIndex(i, mLength);
        return at(i);
    }
    T& operator()(int i) { return (*this)[i]; }
    const T& operator()(int i) const { return (*this)[i]; }

    /// A writable view of `count` elements, `step` apart, from `start` on.
    Vector slice(int start, int count, int step = 1) const {
        requireSize(count >= 0 && step > 0);
        if (count == 0) return {};
        if (start < 0 || start + std::int64_t{count - 1} * step >= mLength) throwBadIndex();
        return Vector(mBuffer, &at(start), count, mStride * step);
    }

    /// A new vector of the entries at `indices`.
    Vector pick(const Vector<std::int32_t>& indices) const {
        Vector result(indices.length());
        for (int i = 0; i < indices.length(); ++i) result.mData[i] = (*this)[indices[i]];
        return result;
    }

    void fill(T value) {
        each([value](T& x) { x = value; });
    }

    /// Zeroes the entries whose magnitude is strictly below `tolerance`.
    void clampZero(double tolerance) {
        each([tolerance](T& x) { x = std::abs(x) < tolerance ? T{} : x; });
    }

    Vector& operator+=(const Vector& other) { return addScaled(1, other); }
    Vector& operator-=(const Vector& other) { return addScaled(-1, other); }
    Vector& addScaled(T factor, const Vector& other) {
        return combine(other, [factor](T& mine, T theirs) { mine += factor * theirs; });
    }
    /// Element by element.
    Vector& operator*=(const Vector& other) {
        return combine(other, [](T& mine, T theirs) { mine *= theirs; });
    }
    Vector& operator+=(T term) {
        return each([term](T& x) { x += term; });
    }
    Vector& operator*=(T factor) {
        return each([factor](T& x) { x *= factor; });
    }
    Vector& operator/=(T divisor) {
        return each([divisor](T& x) { x /= divisor; });
    }

    friend Vector operator+(const Vector& a, const Vector& b) { return a.copy() += b; }
    friend Vector operator-(const Vector& a, const Vector& b) { return a.copy() -= b; }
    friend Vector operator-(const Vector& a) { return a.copy() *= T{-1}; }
    friend Vector operator*(const Vector& a, T factor) { return a.copy() *= factor; }
    friend Vector operator*(T factor, const Vector& a) { return a * factor; }
    friend Vector operator/(const Vector& a, T divisor) { return a.copy() /= divisor; }

    friend bool operator==(const Vector& a, const Vector& b) {
        bool equal = a.mLength == b.mLength;
        for (int i = 0; equal && i < a.mLength; ++i) equal = a.at(i) == b.at(i);
        return equal;
    }

    friend T dot(const Vector& a, const Vector& b) {
        requireSize(a.mLength == b.mLength);
        T total{};
        for (int i = 0; i < a.mLength; ++i) total += a.at(i) * b.at(i);
        return total;
    }

    T sum() const {
        T total{};
        for (int i = 0; i < mLength; ++i) total += at(i);
        return total;
    }
    double mean() const { return empty() ? 0.0 : static_cast<double>(sum()) / mLength; }

    /// The Euclidean length.
    double vecLen() const { return std::sqrt(dot(*this, *this)); }

    /// Scales to unit length; a zero vector stays zero.
    Vector& normalise() {
        const double size = vecLen();
        return size > 0 ? *this /= size : *this;
    }

    /// The first of the smallest (largest) entries, signed; -1 when empty.
    int minIndex() const { return firstBest(1); }
    int maxIndex() const { return firstBest(-1); }
    /// The entry at `minIndex()` or `maxIndex()`, found without going back to it for each comparison.
    T minValue() const { return firstBestValue(1); }
    T maxValue() const { return firstBestValue(-1); }

    /// Whether every entry is within `tolerance` of `value`.
    bool isEqual(T value, double tolerance) const {
        for (int i = 0; i < mLength; ++i)
            if (!(std::abs(at(i) - value) <= tolerance)) return false;
        return true;
    }
    bool isZero(double tolerance) const { return isEqual(T{}, tolerance); }

    int countValue(T value) const {
        int count = 0;
        for (int i = 0; i < mLength; ++i) count += at(i) == value;
        return count;
    }

    /// The ascending indices of the entries equal to `value`.
    Vector<std::int32_t> valueIndex(T value) const {
        Vector<std::int32_t> indices(countValue(value));
        for (int i = 0, found = 0; i < mLength; ++i)
            if (at(i) == value) indices[found++] = i;
        return indices;
    }

private:
    friend class Matrix<T>;

    Vector(const std::shared_ptr<T[]>& buffer, T* data, int length, std::ptrdiff_t stride)
        : mBuffer(buffer), mData(data), mLength(length), mStride(stride) {}

    T& at(int i) const { return mData[i * mStride]; }

    Vector resized(int length) const {
        Vector result(length);
        const int kept = length < mLength ? length : mLength;
        for (int i = 0; i < kept; ++i) result.mData[i] = at(i);
        return result;
    }

    template <class Operation>
    Vector& each(Operation operation) {
        for (int i = 0; i < mLength; ++i) operation(at(i));
        return *this;
    }

    template <class Operation>
    Vector& combine(const Vector& other, Operation operation) {
        requireSize(mLength == other.mLength);
        const Vector source = mBuffer == other.mBuffer ? other.copy() : other;
        for (int i = 0; i < mLength; ++i) operation(at(i), source.at(i));
        return *this;
    }

    T firstBestValue(int sign) const {
        T best = (*this)[0];
        for (int i = 1; i < mLength; ++i)
            if (sign > 0 ? at(i) < best : at(i) > best) best = at(i);
        return best;
    }

    int firstBest(int sign) const {
        int best = empty() ? -1 : 0;
        for (int i = 1; i < mLength; ++i)
            if (sign > 0 ? at(i) < at(best) : at(i) > at(best)) best = i;
        return best;
    }

    std::shared_ptr<T[]> mBuffer;
    T* mData = nullptr;
    int mLength = 0;
    std::ptrdiff_t mStride = 1;
};

}  // namespace parlo

using DoubleVec = parlo::Vector<double>;
using IntVec = parlo::Vector<std::int32_t>;
using SCharVec = parlo::Vector<signed char>;
