#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace skUtil {

/// A dense array of `N` dimensions whose last index runs fastest.
template <class T, int N>
class ArrayN {
public:
    using Index = std::array<std::size_t, N>;

    /// Every element starts as `T{}`.
    explicit ArrayN(const Index& sizes) : mSizes(sizes), mElements(sizes[0] * stride(0)) {}

    const Index& sizes() const { return mSizes; }
    /// How many elements lie between neighbours along `dimension`.
    std::size_t stride(int dimension) const {
        return dimension + 1 < N ? mSizes[dimension + 1] * stride(dimension + 1) : 1;
    }

    T& operator[](const Index& index) { return mElements[offset(index)]; }
    const T& operator[](const Index& index) const { return mElements[offset(index)]; }
    auto begin() { return mElements.begin(); }
    auto end() { return mElements.end(); }

private:
    std::size_t offset(const Index& index) const {
        std::size_t at = 0;
        for (int i = 0; i < N; ++i) at = at * mSizes[i] + index[i];
        return at;
    }

    Index mSizes;
    std::vector<T> mElements;
};

}  // namespace skUtil

namespace skImage {

/// Red, green and blue.
template <class T>
using FloatPixel3 = std::array<T, 3>;

}  // namespace skImage
