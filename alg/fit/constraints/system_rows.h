#pragma once

#include "index_sets.h"

#include <parlo/matrix.h>

#include <algorithm>

namespace fit {

/// Whether a system has `rows`, with `rhsRows` right sides, and `cols` columns from `colStart` on.
inline bool systemHas(const DoubleGenMat& lhs, int rhsRows, const IntVec& rows, int colStart, int cols) {
    return rows.length() <= std::min(lhs.rows(), rhsRows) && allBelow(rows, std::min(lhs.rows(), rhsRows)) &&
           colStart >= 0 && cols >= 0 && cols <= lhs.cols() - colStart;
}

/// Multiplies those of the listed rows that exist; by 0 it clears them, whatever they held.
inline void scaleRows(DoubleGenMat matrix, const IntVec& rows, double factor) {
    const IntVec existing = marksAt(rows, matrix.rows()).valueIndex(1);
    for (int j = 0; j < matrix.cols() && !existing.empty(); ++j) {
        DoubleVec column = matrix.col(j);
        for (int i = 0; i < existing.length(); ++i)
            column[existing[i]] = factor == 0 ? 0 : factor * column[existing[i]];
    }
}

inline void zeroRows(const DoubleGenMat& matrix, const IntVec& rows) { scaleRows(matrix, rows, 0); }

inline void zeroRows(const DoubleVec& vector, const IntVec& rows) { zeroRows({vector, vector.length(), 1}, rows); }

/// The entries of `rows` from position `first` on.
inline IntVec rowsFrom(const IntVec& rows, int first) {
    first = std::clamp(first, 0, rows.length());
    return rows.slice(first, rows.length() - first);
}

/// Takes the rows of one list out of the `remaining` entries of `rows` from `front` on: its least-squares rows from the
/// start of that window, and its `exact` rows from the end.
inline IntVec takeRows(const IntVec& rows, int& front, int& remaining, int total, int exact) {
    const IntVec taken(total);
    taken.slice(0, total - exact) = rows.slice(front, total - exact);
    taken.slice(total - exact, exact) = rows.slice(front + remaining - exact, exact);
    front += total - exact;
    remaining -= total;
    return taken;
}

}  // namespace fit
