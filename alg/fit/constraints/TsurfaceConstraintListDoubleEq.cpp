/*
 * Builds the linear rows that tie pairs of constraints together, one member of each pair on either
 * of two surfaces. Both surfaces share one system: the first half of a row goes into the first
 * surface's columns, the second half into the second surface's. The halves are written over the
 * same rows until they agree on which pairs to leave out, and only then is the second block
 * negated, so that a row states a difference. The shortest overload allocates the member matrices
 * and passes them down to the general one.
 */
#include <quillory/TsurfaceConstraintList.h>

#include "constraints/system_rows.h"

#include <quillory/TsurfaceBasis.h>

namespace {

/// Has `writeHalf(which, passedOver)` write both halves of the rows, so that each row holds the two halves of one pair.
template <class WriteHalf>
int writePairs(int pairs, WriteHalf writeHalf) {
    // The marks last across rounds, so a pair passed over by one half is known to both in the next
    // round. With 5 pairs, if the first half passes over one and the second half another, the sums
    // are 1 and 2 and the rows are written again; once both sums are 2, the total is returned.
    IntVec passedOver(pairs);
    for (;;) {
        const int total = writeHalf(0, passedOver);
        if (total < 1) return total;
        const int withoutFirstHalf = passedOver.sum();
        if (writeHalf(1, passedOver) != total) return -1;
        // A pair that lost only its second half still has its first in the system.
        if (passedOver.sum() == withoutFirstHalf) return total;
    }
}

}  // namespace

void TsurfaceConstraintListDoubleEq::addConstraint(TsurfaceConstraint* onFirst, TsurfaceConstraint* onSecond) {
    TsurfaceConstraint* const pair[] = {onFirst, onSecond};
    addConstraints(pair);
}

int TsurfaceConstraintListDoubleEq::computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2) {
    if (!hasEquations()) return 0;
    // The first surface takes the leading columns: with dimensions 12 and 20 the matrix has 32
    // columns, and the second surface starts at column 12.
    mLhs.reference(DoubleGenMat(totalEquations(1), basis1.dimension() + basis2.dimension()));
    mRhs.reference(TtupleVector(maxSpaceSize(), totalEquations(1)));
    return computeEquations(basis1, basis2, mLhs, mRhs);
}

int TsurfaceConstraintListDoubleEq::computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2,
                                                     DoubleGenMat& lhs, TtupleVector& rhs) const {
    return computeEquations(basis1, basis2, IntVec::sequence(lhs.rows()), lhs, rhs, 0, basis1.dimension());
}

int TsurfaceConstraintListDoubleEq::computeEquations(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2,
                                                     const IntVec& rows, DoubleGenMat& lhs, TtupleVector& rhs,
                                                     int colStart1, int colStart2) const {
    const int total = writePairs(length(), [&](int which, IntVec& passedOver) {
        return computeEquationsForOne(which ? basis2 : basis1, rows, lhs, rhs, which, which ? colStart2 : colStart1,
                                      &passedOver);
    });
    // Negating after the last round flips the sign once, however often the halves were rewritten.
    if (total > 0) fixMatrixAndVector(lhs, rows, colStart2, basis2.dimension());
    return total;
}

int TsurfaceConstraintListDoubleEq::computeEquationsDot(const TsurfaceBasis& basis1, const TsurfaceBasis& basis2,
                                                        const IntVec& rows, DoubleGenMat& lhs, DoubleVec& rhs,
                                                        int colStart1, int colStart2, int dimension) const {
    const int total = writePairs(length(), [&](int which, IntVec& passedOver) {
        return computeEquationsDotForOne(which ? basis2 : basis1, rows, lhs, rhs, dimension, which,
                                         which ? colStart2 : colStart1, &passedOver);
    });
    // Each control point has `dimension` columns here, so 20 points of 3 coordinates make a block
    // of 60.
    if (total > 0) fixMatrixAndVector(lhs, rows, colStart2, basis2.dimension() * dimension);
    return total;
}

TtupleVector TsurfaceConstraintListDoubleEq::giveTolerances(int d) const {
    const DoubleVec onFirst = giveTolerancesForOne(0, d);
    const TtupleVector tolerances(2, onFirst.length());
    tolerances.component(0) = onFirst;
    tolerances.component(1) = giveTolerancesForOne(1, d);
    return tolerances;
}

void TsurfaceConstraintListDoubleEq::recomputeConstraints(const TsplineSurface& surface1,
                                                          const TsplineSurface& surface2) {
    recomputeConstraintsForOne(surface1, 0);
    recomputeConstraintsForOne(surface2, 1);
}

void TsurfaceConstraintListDoubleEq::fixMatrixAndVector(DoubleGenMat& lhs, int colStart, int count) {
    fixMatrixAndVector(lhs, IntVec::sequence(lhs.rows()), colStart, count);
}

// Changes only the matrix, in spite of the name. A block that does not fit is left as it is, and
// comparing with a difference keeps colStart + count from overflowing.
void TsurfaceConstraintListDoubleEq::fixMatrixAndVector(DoubleGenMat& lhs, const IntVec& rows, int colStart,
                                                        int count) {
    if (colStart >= 0 && count >= 0 && count <= lhs.cols() - colStart)
        fit::scaleRows(lhs.colBlock(colStart, count), rows, -1);
}
