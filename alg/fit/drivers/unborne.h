#pragma once

#include "index_sets.h"

#include <quillory/TbaseSolver.h>

namespace fit {

/// A solver gives 0 for an unknown on which no row bears. Puts back what those held `before`, unless they are `fixed`.
/// Both matrices have a column per unknown.
inline void keepUnborne(const TbaseSolver& solver, const IntVec& fixed, const DoubleGenMat& before,
                        const DoubleGenMat& solved) {
    const IntVec settled = marksAt(solver.usedColIndex(), solved.cols()) + marksAt(fixed, solved.cols());
    for (int j = 0; j < solved.cols(); ++j)
        if (!settled[j]) solved.col(j) = before.col(j);
}

}  // namespace fit
