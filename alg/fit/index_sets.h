#pragma once

#include <parlo/vector.h>

namespace fit {

/// Whether every index lies in [0, count).
inline bool allBelow(const IntVec& indices, int count) {
    return indices.empty() || (indices.minValue() >= 0 && indices.maxValue() < count);
}

/// `count` flags, 1 at the listed indices. Indices outside the range are ignored.
inline IntVec marksAt(const IntVec& indices, int count) {
    IntVec marks(count);
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] >= 0 && indices[i] < count) marks[indices[i]] = 1;
    return marks;
}

}  // namespace fit
