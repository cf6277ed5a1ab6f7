/*
 * Narrows the general list to a single surface: each call goes on to the base with surface index
 * 0, and an element's array of constraints shrinks to one pointer.
 */
#include <quillory/TsurfaceConstraintList.h>

#include <quillory/TsurfaceBasis.h>

TsurfaceConstraint* TsurfaceConstraintList::takeOutConstraint(TsurfaceConstraintListElement* element) {
    // Frees only the array; the constraint itself passes to the caller. The result is null if the
    // element is not in this list.
    const std::unique_ptr<TsurfaceConstraint*[]> constraints(takeOutConstraints(element));
    return constraints ? constraints[0] : nullptr;
}

int TsurfaceConstraintList::computeEquations(const TsurfaceBasis& basis) {
    if (!hasEquations()) return 0;
    mLhs.reference(DoubleGenMat(totalEquations(1), basis.dimension()));
    // The tuples must be exactly maxSpaceSize() wide, or computeEquationsForOne() returns -1.
    mRhs.reference(TtupleVector(maxSpaceSize(), totalEquations(1)));
    return computeEquations(basis, mLhs, mRhs);
}

int TsurfaceConstraintList::computeEquations(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs) const {
    return computeEquationsForOne(basis, lhs, rhs, 0, 0, 0);
}

int TsurfaceConstraintList::computeEquations(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs,
                                             TtupleVector& rhs, int colStart) const {
    return computeEquationsForOne(basis, rows, lhs, rhs, 0, colStart);
}

int TsurfaceConstraintList::computeEquationsDot(const TsurfaceBasis& basis, const IntVec& rows, DoubleGenMat& lhs,
                                                DoubleVec& rhs, int colStart, int dimension) const {
    return computeEquationsDotForOne(basis, rows, lhs, rhs, dimension, 0, colStart);
}
