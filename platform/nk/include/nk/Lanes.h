#pragma once

// Two doubles computed together, in one register where the machine has one.

#include <cstring>
#include <type_traits>

namespace nk {

/// Each lane of an operation gives the bits that the same operation on doubles would.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));

/// Two doubles from `from`, which need not be aligned.
inline Lanes loadLanes(const double* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

/// `x` as a double, or in both lanes.
template <class T>
constexpr T filled(double x) {
    if constexpr (std::is_same_v<T, Lanes>)
        return Lanes{x, x};
    else
        return x;
}

}  // namespace nk
