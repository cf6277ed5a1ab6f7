#include <quillory/TsurfaceConstraintList.h>

#include "constraints/system_rows.h"

#include <quillory/TfastSurfaceEvaluate.h>
#include <quillory/TsurfaceBasis.h>

namespace {

/// Has `write(element, position)` put each element's rows after the last ones, and returns how many there are.
template <class Write>
int writeElements(const TsurfaceConstraintListBase& list, IntVec* passedOver, Write write) {
    IntVec flags = passedOver ? *passedOver : IntVec(list.length());
    int written = 0;
    int i = 0;
    for (const auto* element = list.first(); element; element = element->next(), ++i) {
        const int count = flags[i] ? 0 : write(*element, written);
        flags[i] = count == 0;
        written += count;
    }
    return written;
}

}  // namespace

TsurfaceConstraintListElement::TsurfaceConstraintListElement(int count, TsurfaceConstraint* const* constraints)
    : mConstraints(constraints, constraints + count) {}

TsurfaceConstraintListElement::~TsurfaceConstraintListElement() = default;

int TsurfaceConstraintListElement::allOK(int count, TsurfaceConstraint* const* constraints) {
    return constraints && count > 0 && std::count(constraints, constraints + count, nullptr) == 0;
}

TsurfaceConstraintListBase::TsurfaceConstraintListBase(int numberOfSurfaces, int isAbsolute)
    : mState(std::make_shared<State>()) {
    mState->numberOfSurfaces = numberOfSurfaces;
    mState->isAbsolute = isAbsolute != 0;
}

void TsurfaceConstraintListBase::tally(const TsurfaceConstraint& constraint, int sign) {
    Tally& kind = constraint.isExact() ? mState->exact : mState->nonExact;
    kind.constraints += sign;
    kind.equations += sign * constraint.equations();
}

void TsurfaceConstraintListBase::addConstraints(TsurfaceConstraint* const* constraints) {
    if (!TsurfaceConstraintListElement::allOK(numberOfSurfaces(), constraints)) return;
    std::unique_ptr<TdblLinkedListElement> element(new TsurfaceConstraintListElement(numberOfSurfaces(), constraints));
    if (constraints[0]->isExact())
        append(std::move(element));
    else
        prepend(std::move(element));
    tally(*constraints[0], 1);
    mState->maxSpaceSize = std::max(maxSpaceSize(), constraints[0]->spaceSize());
}

TsurfaceConstraint** TsurfaceConstraintListBase::takeOutConstraints(TsurfaceConstraintListElement* element) {
    if (!contains(element)) return nullptr;
    auto* const constraints = new TsurfaceConstraint*[numberOfSurfaces()];
    tally(*element->constraint(0), -1);
    for (int i = 0; i < numberOfSurfaces(); ++i) constraints[i] = element->mConstraints[i].release();
    remove(element);
    return constraints;
}

void TsurfaceConstraintListBase::forceConstraintType() {
    if (!hasEquations()) return;
    for (auto* element = first(); element; element = element->next()) element->constraint(0)->resetValue(isAbsolute());
    forceType() = 0;
}

int TsurfaceConstraintListBase::changeMode(int isAbsolute) {
    if (mState->isAbsolute == isAbsolute) return 0;
    mState->isAbsolute = isAbsolute;
    forceConstraintType();
    return 1;
}

int TsurfaceConstraintListBase::makeAbsolute() { return changeMode(1); }

int TsurfaceConstraintListBase::makeRelative() { return changeMode(0); }

int TsurfaceConstraintListBase::computeEquationsForOne(const TsurfaceBasis& basis, const IntVec& rows,
                                                       DoubleGenMat& lhs, TtupleVector& rhs, int which, int colStart,
                                                       IntVec* passedOver) const {
    if (!hasEquations()) return 0;
    const int total = totalEquations(1);
    if (rows.length() < total || rhs.tupleSize() != maxSpaceSize() ||
        !fit::systemHas(lhs, rhs.count(), rows.slice(0, total), colStart, basis.dimension()))
        return -1;

    DoubleGenMat view = lhs.colBlock(colStart, basis.dimension());
    fit::zeroRows(view, rows);
    fit::zeroRows(rhs.columns().transposedView(), rows);
    const int written = writeElements(*this, passedOver, [&](const auto& element, int position) {
        return element.constraint(which)->constraint(basis, position, rows, &view, &rhs);
    });
    // A constraint that failed may have left extrapolated values in the next row.
    fit::zeroRows(view, fit::rowsFrom(rows, written));
    return total;
}

int TsurfaceConstraintListBase::computeEquationsForOne(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs,
                                                       int which, int start, int colStart) const {
    return computeEquationsForOne(basis, IntVec::sequence(lhs.rows(), start), lhs, rhs, which, colStart);
}

int TsurfaceConstraintListBase::computeEquationsDotForOne(const TsurfaceBasis& basis, const IntVec& rows,
                                                          DoubleGenMat& lhs, DoubleVec& rhs, int dimension, int which,
                                                          int colStart, IntVec* passedOver) const {
    const int total = totalEquations(dimension);
    if (!hasEquations() || total == 0) return 0;
    const int cols = basis.dimension() * dimension;
    if (rows.length() != total || !fit::systemHas(lhs, rhs.length(), rows, colStart, cols)) return -1;

    DoubleGenMat view = lhs.colBlock(colStart, cols);
    fit::zeroRows(view, rows);
    fit::zeroRows(rhs, rows);
    const int written = writeElements(*this, passedOver, [&](const auto& element, int position) {
        return element.constraint(which)->constraintDot(basis, position, rows, &view, &rhs, dimension);
    });
    fit::zeroRows(view, fit::rowsFrom(rows, written));
    return total;
}

DoubleVec TsurfaceConstraintListBase::giveTolerancesForOne(int which, int d) const {
    if (!hasEquations() || d < 1) return {};
    DoubleVec tolerances(totalEquations(d));
    int filled = 0;
    for (auto* element = first(); element; element = element->next()) {
        const DoubleVec own = element->constraint(which)->tolerance(d);
        for (int i = 0; i < element->constraint(0)->equations() * d; ++i)
            tolerances[filled++] = own.empty() ? 0 : own[i % own.length()];
    }
    return tolerances;
}

void TsurfaceConstraintListBase::recomputeConstraintsForOne(const TsplineSurface& surface, int which) {
    if (!hasEquations()) return;
    TfastSurfaceEvaluate fast;
    const bool hasEvaluator = fast.setSurface(surface);
    for (auto* element = first(); element; element = element->next())
        element->constraint(which)->resetOriginal(surface, hasEvaluator ? &fast : nullptr);
}
