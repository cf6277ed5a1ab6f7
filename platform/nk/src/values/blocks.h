#pragma once

#include <algorithm>
#include <vector>

namespace nk {

/// Blocks of `stride` values, `columns` to a row, with rows and columns exchanged.
inline std::vector<double> transposedBlocks(const std::vector<double>& values, std::size_t columns,
                                            std::size_t stride) {
    const std::size_t rows = values.size() / (columns * stride);
    std::vector<double> result(values.size());
    for (std::size_t row = 0; row < rows; ++row)
        for (std::size_t column = 0; column < columns; ++column)
            std::copy_n(&values[(row * columns + column) * stride], stride, &result[(column * rows + row) * stride]);
    return result;
}

/// Whether the last of each block of `stride` values, the weight of a homogeneous point, is positive.
inline bool hasPositiveWeights(const std::vector<double>& values, int stride) {
    for (auto at = static_cast<std::size_t>(stride - 1); at < values.size(); at += stride)
        if (!(values[at] > 0)) return false;
    return true;
}

}  // namespace nk
