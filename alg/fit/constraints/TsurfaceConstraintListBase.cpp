/*
 * Keeps linked elements, each with one constraint per surface, and turns them into rows of a
 * linear system. Non-exact elements stand before exact ones, and running counts in the shared
 * State give the system's size without a walk. When equations are computed, writeElements() hands
 * each element the next free position, and the caller's rows vector says which system row that
 * position means. Tuple systems pass through a RowBlock, which gathers rows in contiguous memory
 * before copying them out; the interleaved form is written directly.
 */
#include <quillory/TsurfaceConstraintList.h>

#include "constraints/system_rows.h"

#include <quillory/TfastSurfaceEvaluate.h>
#include <quillory/TsurfaceBasis.h>

#include <algorithm>
#include <vector>

namespace {

/// Has `write(element, position)` put each element's rows after the last ones, and returns how many there are.
template <class Write>
int writeElements(const TsurfaceConstraintListBase& list, IntVec* passedOver, Write write) {
    IntVec flags = passedOver ? *passedOver : IntVec(list.length());
    int written = 0;
    int i = 0;
    for (const auto* element = list.first(); element; element = element->next(), ++i) {
        // An element whose flag is set on entry is skipped, and one that writes nothing is
        // flagged. Neither leaves a gap: if the second of three one-row elements fails, the third
        // is written at position 1 and the result is 2.
        const int count = flags[i] ? 0 : write(*element, written);
        flags[i] = count == 0;
        written += count;
    }
    return written;
}

/// Rows of a system stored by columns, worked out a block at a time side by side and then written into the system a
/// column at a time: a row written straight across the system would touch a page of memory for each of its entries.
/// Each row starts at zero, as in the system, and whatever a constraint that failed left beyond the rows it wrote
/// stays there for the next, as it would in the system.
class RowBlock {
public:
    // Each column of mStored is one row of the system, so through the transposed view a row is
    // contiguous and a point constraint can write it without its own buffer.
    RowBlock(int cols, int tupleSize, int positions)
        : mStored(cols, kRows), mLhs(mStored.transposedView()), mRhs(tupleSize, kRows), mRows(positions) {
        skipTo(0);
    }

    /// Whether the block holds the rows of the positions from `position` on, `count` of them.
    bool holds(int position, int count) const { return position >= mFirst && position + count <= mFirst + kRows; }

    /// Writes the positions before `position` into their rows of the system, and starts the block there.
    void moveOn(int position, DoubleGenMat& lhs, TtupleVector& rhs, const IntVec& rows) {
        // Rows finished since the block started. If it starts at 128 and position is 150, 22 rows
        // are copied out, and what lies behind them moves to the top.
        const int done = std::clamp(position - mFirst, 0, kRows);
        const std::vector<std::ptrdiff_t> starts = rowStarts(lhs, rows, done);
        const double* source = mStored.data();
        double* target = lhs.data();
        // Starts from the first column and advances by whole columns. Entry j of block row r lies
        // at r * mStored.rows() + j, so with 10 columns, row 2 and column 3 are at 23.
        for (int j = 0; j < mLhs.cols(); ++j, target += lhs.colStride())
            for (int r = 0; r < done; ++r) target[starts[r]] = source[r * mStored.rows() + j];
        for (int r = 0; r < done; ++r) rhs.realPoint(rows[mFirst + r]) = mRhs.realPoint(r);

        if (done == kRows) return skipTo(position);
        // Going upwards reads row r + done before it is overwritten. Rows with nothing to take
        // over are zeroed.
        for (int r = 0; r < kRows; ++r) {
            const bool kept = r + done < kRows;
            mLhs.row(r) = kept ? mLhs.row(r + done) : DoubleVec(mLhs.cols());
            mRhs.realPoint(r) = kept ? mRhs.realPoint(r + done) : DoubleVec(mRhs.tupleSize());
        }
        startAt(position);
    }

    /// Starts an empty block at `position`, past rows written into the system directly.
    void skipTo(int position) {
        mStored.fill(0);
        mRhs.flat().fill(0);
        startAt(position);
    }

    const IntVec& rows() const { return mRows; }
    DoubleGenMat& lhs() { return mLhs; }
    TtupleVector& rhs() { return mRhs; }

private:
    static constexpr int kRows = 64;

    /// Where the rows of the positions that the block holds start in `lhs`, checked once.
    std::vector<std::ptrdiff_t> rowStarts(const DoubleGenMat& lhs, const IntVec& rows, int count) const {
        std::vector<std::ptrdiff_t> starts(count);
        // Without columns there is no entry to point at; the starts then stay unused, as the
        // copying loop does not run.
        for (int r = 0; r < count && lhs.cols() > 0; ++r) starts[r] = &lhs(rows[mFirst + r], 0) - lhs.data();
        return starts;
    }

    // Maps positions to block rows: in a block that starts at 128, position 130 is row 2. Entries
    // for earlier positions are out of date, so holds() has to be asked before rows() is used.
    void startAt(int position) {
        mFirst = position;
        for (int r = 0; r < kRows && mFirst + r < mRows.length(); ++r) mRows[mFirst + r] = r;
    }

    // Must be declared before mLhs, which is a view of it and is constructed next.
    DoubleGenMat mStored;
    DoubleGenMat mLhs;
    TtupleVector mRhs;
    IntVec mRows;  ///< The block's row of each position that it holds.
    int mFirst = 0;
};

}  // namespace

// Takes ownership of the constraints, but not of the array that lists them.
TsurfaceConstraintListElement::TsurfaceConstraintListElement(int count, TsurfaceConstraint* const* constraints)
    : mConstraints(constraints, constraints + count) {}

TsurfaceConstraintListElement::~TsurfaceConstraintListElement() = default;

int TsurfaceConstraintListElement::allOK(int count, TsurfaceConstraint* const* constraints) {
    return constraints && count > 0 && std::count(constraints, constraints + count, nullptr) == 0;
}

TsurfaceConstraintListBase::TsurfaceConstraintListBase(int numberOfSurfaces, int isAbsolute)
    : mState(std::make_shared<State>()) {
    mState->numberOfSurfaces = numberOfSurfaces;
    // Reduced to 0 or 1, since changeMode() compares it with those values.
    mState->isAbsolute = isAbsolute != 0;
}

// Adding and taking out must cancel, so a constraint may not change its exactness or its number of
// equations while it is in the list.
void TsurfaceConstraintListBase::tally(const TsurfaceConstraint& constraint, int sign) {
    Tally& kind = constraint.isExact() ? mState->exact : mState->nonExact;
    kind.constraints += sign;
    kind.equations += sign * constraint.equations();
}

// Refuses a set with a null entry without taking ownership. The first constraint decides for the
// whole element: exact ones go to the end, others to the front. Adding n1, e1, n2, e2, with e for
// exact, gives n2, n1, e1, e2.
void TsurfaceConstraintListBase::addConstraints(TsurfaceConstraint* const* constraints) {
    if (!TsurfaceConstraintListElement::allOK(numberOfSurfaces(), constraints)) return;
    std::unique_ptr<TdblLinkedListElement> element(new TsurfaceConstraintListElement(numberOfSurfaces(), constraints));
    if (constraints[0]->isExact())
        append(std::move(element));
    else
        prepend(std::move(element));
    tally(*constraints[0], 1);
    // Only grows: taking constraints out does not lower it, and rhs must still have this tuple
    // size.
    mState->maxSpaceSize = std::max(maxSpaceSize(), constraints[0]->spaceSize());
}

// The caller gets the array, to be freed with delete[], and owns the constraints in it. Returns
// null for an element of another list.
TsurfaceConstraint** TsurfaceConstraintListBase::takeOutConstraints(TsurfaceConstraintListElement* element) {
    if (!contains(element)) return nullptr;
    auto* const constraints = new TsurfaceConstraint*[numberOfSurfaces()];
    // Comes before the release, after which the element no longer has a constraint to read the
    // counts from.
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
    // Set first, because forceConstraintType() reads the new mode from here.
    mState->isAbsolute = isAbsolute;
    forceConstraintType();
    return 1;
}

int TsurfaceConstraintListBase::makeAbsolute() { return changeMode(1); }

int TsurfaceConstraintListBase::makeRelative() { return changeMode(0); }

// Returns 0 without equations and -1 if the sizes don't match. Otherwise the result is the full
// number of equations, even if some constraints failed.
int TsurfaceConstraintListBase::computeEquationsForOne(const TsurfaceBasis& basis, const IntVec& rows,
                                                       DoubleGenMat& lhs, TtupleVector& rhs, int which, int colStart,
                                                       IntVec* passedOver) const {
    if (!hasEquations()) return 0;
    const int total = totalEquations(1);
    // Only the first total rows have to exist in the system, as the overload below passes as many
    // row numbers as lhs has rows.
    if (rows.length() < total || rhs.tupleSize() != maxSpaceSize() ||
        !fit::systemHas(lhs, rhs.count(), rows.slice(0, total), colStart, basis.dimension()))
        return -1;

    DoubleGenMat view = lhs.colBlock(colStart, basis.dimension());
    fit::zeroRows(view, rows);
    fit::zeroRows(rhs.columns().transposedView(), rows);
    RowBlock block(basis.dimension(), rhs.tupleSize(), rows.length());
    const int written = writeElements(*this, passedOver, [&](const auto& element, int position) {
        const TsurfaceConstraint& constraint = *element.constraint(which);
        // A constraint's rows must lie in one block. With 60 rows filled, one with 10 equations
        // makes the block move on to position 60 and then fits. One with more than 64 never fits
        // and is written into the system directly, after which the block restarts behind it.
        if (!block.holds(position, constraint.equations())) {
            block.moveOn(position, view, rhs, rows);
            if (!block.holds(position, constraint.equations())) {
                const int count = constraint.constraint(basis, position, rows, &view, &rhs);
                block.skipTo(position + count);
                return count;
            }
        }
        return constraint.constraint(basis, position, block.rows(), &block.lhs(), &block.rhs());
    });
    // The last rows are still only in the block and have to be copied out.
    block.moveOn(written, view, rhs, rows);
    // A constraint that failed may have left extrapolated values in the next row.
    fit::zeroRows(view, fit::rowsFrom(rows, written));
    return total;
}

int TsurfaceConstraintListBase::computeEquationsForOne(const TsurfaceBasis& basis, DoubleGenMat& lhs, TtupleVector& rhs,
                                                       int which, int start, int colStart) const {
    return computeEquationsForOne(basis, IntVec::sequence(lhs.rows(), start), lhs, rhs, which, colStart);
}

// Each equation becomes dimension rows over dimension times as many columns: 4 equations on a
// basis of 20 in 3 coordinates need 12 rows and 60 columns. Here the number of rows must match
// exactly; extra ones give -1.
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
        // A constraint with fewer tolerances than rows repeats them in turn, so 2 tolerances over
        // 4 rows give a, b, a, b. One without tolerances gives zeros.
        for (int i = 0; i < element->constraint(0)->equations() * d; ++i)
            tolerances[filled++] = own.empty() ? 0 : own[i % own.length()];
    }
    return tolerances;
}

void TsurfaceConstraintListBase::recomputeConstraintsForOne(const TsplineSurface& surface, int which) {
    if (!hasEquations()) return;
    TfastSurfaceEvaluate fast;
    // The evaluator is set up once for all elements. If that fails, the constraints get null and
    // evaluate the surface itself.
    const bool hasEvaluator = fast.setSurface(surface);
    for (auto* element = first(); element; element = element->next())
        element->constraint(which)->resetOriginal(surface, hasEvaluator ? &fast : nullptr);
}
