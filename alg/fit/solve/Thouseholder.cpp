/*
 * Solves least-squares systems with exact constraints by Householder reflections with pivoting.
 * The constraint rows are reduced first, by reflections that mix columns, and then the remaining
 * block, by reflections that mix rows. The reflection vectors stay in the factor matrix in the
 * places they have cleared, while the pivots and scales are held apart. A solve replays the
 * block's reflections on the right-hand side, substitutes backwards and sends the result through
 * the constraint reflections. Factoring has to succeed first, as a dependent system is not solved.
 */
#include <quillory/Thouseholder.h>

#include <algorithm>
#include <array>

namespace {

constexpr double kRankEpsilon = 1e-13;
/// Downdated norms have lost too many digits once the largest has shrunk by this factor.
constexpr double kNormDecay = 100;

/// The entries [0, headEnd) and [tailStart, end) of a compact vector.
struct IndexSet {
    int headEnd = 0;
    int tailStart = 0;
    int end = 0;

    template <class Visit>
    void forEach(Visit visit) const {
        for (int i = 0; i < headEnd; ++i) visit(i);
        for (int i = tailStart; i < end; ++i) visit(i);
    }
};

// Both parts meet at count, so the tail is empty.
IndexSet leading(int count) { return {count, count, count}; }

/// Several partial sums, so that the additions need not wait for each other.
double dotOfRange(const double* a, const double* b, int start, int end) {
    std::array<double, 8> sums{};
    int i = start;
    for (; i + 8 <= end; i += 8)
        for (int k = 0; k < 8; ++k) sums[k] += a[i + k] * b[i + k];
    // Takes what is left after the groups of eight: of 19 entries, the last 3.
    double total = 0;
    for (; i < end; ++i) total += a[i] * b[i];
    for (const double sum : sums) total += sum;
    return total;
}

double dotOver(const IndexSet& set, const double* a, const double* b) {
    return dotOfRange(a, b, 0, set.headEnd) + dotOfRange(a, b, set.tailStart, set.end);
}

// The value is what remains at the pivot after the reflection, the scale the factor that reflect
// needs. Both are 0 if the vector was negligible and no reflection was made.
struct Pivot {
    double value = 0;
    double scale = 0;
};

/// Turns `a` into the vector of the reflection that maps it onto its entry `pivot`.
Pivot buildReflection(double* a, const IndexSet& set, int pivot, double negligible) {
    double largest = 0;
    set.forEach([&](int i) { largest = std::max(largest, std::abs(a[i])); });
    // The lower bound of 0 catches a zero vector under any threshold; it would lead to a division
    // by zero below.
    if (largest <= std::max(negligible, 0.0)) return {};
    double sum = 0;
    // Dividing by the largest entry keeps the squares from overflowing or vanishing.
    set.forEach([&](int i) { sum += (a[i] / largest) * (a[i] / largest); });
    // The sign is opposite to that of the pivot entry, so the subtraction below cannot cancel
    // digits. For (3, 4) with pivot 0 the value is -5, the vector becomes (8, 4) and the scale
    // -1/40.
    const double value = (a[pivot] > 0 ? -largest : largest) * std::sqrt(sum);
    a[pivot] -= value;
    return {value, 1 / (value * a[pivot])};
}

void reflect(const double* a, double scale, const IndexSet& set, double* v, double negligible) {
    const double overlap = dotOver(set, a, v);
    if (std::abs(overlap) <= negligible) return;
    const double amount = overlap * scale;
    // Adding works because the scale is negative. With the vector (8, 4) and scale -1/40, (3, 4)
    // has overlap 40 and amount -1, and becomes (-5, 0).
    set.forEach([&](int i) { v[i] += amount * a[i]; });
}

/// Reflects every row of `rows`, sweeping along its columns.
void reflectRows(const DoubleVec& a, double scale, const DoubleGenMat& rows, double negligible) {
    // One product gives the overlaps of all rows, after which each column is updated in a single
    // sweep.
    DoubleVec amounts = product(rows, a);
    for (int i = 0; i < amounts.length(); ++i) amounts[i] = std::abs(amounts[i]) > negligible ? amounts[i] * scale : 0;
    for (int j = 0; j < a.length(); ++j)
        if (a[j] != 0) rows.col(j).addScaled(a[j], amounts);
}

// The arguments are views passed by value, so the swap takes place in the matrix itself.
void swapValues(DoubleVec a, DoubleVec b) {
    for (int i = 0; i < a.length(); ++i) std::swap(a[i], b[i]);
}

/// Reports a phase's progress about once per 10000 units of work.
class PhaseProgress {
public:
    PhaseProgress(TbaseReporter& reporter, int steps, int workPerStep)
        : mReporter(reporter), mSteps(steps), mWorkPerStep(workPerStep) {}

    void step() {
        if (!mReporter.verbose()) return;
        const double fraction = static_cast<double>(++mDone) / mSteps;
        // Later steps work on a smaller remainder and count for less. With 100 steps of 1000 units
        // the sum first passes 10000 at step 11, with about 10340, and 340 are carried over.
        mWork += static_cast<std::int64_t>((1 - fraction) * mWorkPerStep);
        if (mWork <= kWorkPerReport) return;
        mReporter.percentageReport(fraction);
        mWork -= kWorkPerReport;
        mReported = true;
    }

    void finish() {
        // A phase too short for any report stays silent to the end.
        if (mReported) mReporter.percentageReport(1.0);
    }

private:
    static constexpr int kWorkPerReport = 10000;

    TbaseReporter& mReporter;
    int mSteps;
    int mWorkPerStep;
    int mDone = 0;
    std::int64_t mWork = 0;
    bool mReported = false;
};

}  // namespace

/// The rows hold, from the top: the residual, the pivots of the least-squares block, the constraints.
struct Thouseholder::Shape {
    // With 6 rows, 4 columns and 1 constraint, rows 0 and 1 are the residual, rows 2 to 4 hold the
    // block's pivots and row 5 is the constraint.
    int rows = 0;
    int cols = 0;
    int firstPivotRow = 0;
    int firstConstraintRow = 0;

    int blockCols() const { return firstConstraintRow - firstPivotRow; }
    // The last row is paired with the last column: in a 6 by 4 system row 5 has column 3 and row 2
    // has column 0.
    int pivotColOf(int row) const { return row + cols - rows; }
    /// The least-squares rows that are not yet pivots when column `k` is reduced.
    IndexSet rowsOfColumn(int k) const { return {firstPivotRow, firstPivotRow + k, firstConstraintRow}; }
};

Thouseholder::Thouseholder(TbaseReporter& reporter, double tolerance, int zeroOutLimit, int keepOriginal)
    : TsolveConstrainedLsq(reporter, keepOriginal) {
    mTolerance = tolerance;
    mZeroOutLimit = zeroOutLimit;
}

Thouseholder::Thouseholder(double tolerance, int zeroOutLimit, int keepOriginal) : TsolveConstrainedLsq(keepOriginal) {
    mTolerance = tolerance;
    mZeroOutLimit = zeroOutLimit;
}

Thouseholder::Thouseholder(const Thouseholder& other)
    : TsolveConstrainedLsq(other),
      mPivotScale(other.mPivotScale),
      mPivotValue(other.mPivotValue),
      mNorms(other.mNorms),
      mRowOrder(other.mRowOrder),
      mColumnOrder(other.mColumnOrder),
      mFactors(other.mFactors),
      mThreshold(other.mThreshold) {
    // The members copied above still share storage with the other solver; this gives each its own.
    deepenShallowCopy();
}

Thouseholder::~Thouseholder() = default;

Thouseholder& Thouseholder::reference(Thouseholder& other) {
    TsolveConstrainedLsq::reference(other);
    mPivotScale.reference(other.mPivotScale);
    mPivotValue.reference(other.mPivotValue);
    mNorms.reference(other.mNorms);
    mRowOrder.reference(other.mRowOrder);
    mColumnOrder.reference(other.mColumnOrder);
    mFactors.reference(other.mFactors);
    mThreshold = other.mThreshold;
    return *this;
}

void Thouseholder::deepenShallowCopy() {
    TsolveConstrainedLsq::deepenShallowCopy();
    mPivotScale.deepenShallowCopy();
    mPivotValue.deepenShallowCopy();
    mNorms.deepenShallowCopy();
    mRowOrder.deepenShallowCopy();
    mColumnOrder.deepenShallowCopy();
    mFactors.deepenShallowCopy();
}

Thouseholder::Shape Thouseholder::shape() const {
    const int rows = mFactors.rows();
    const int cols = mFactors.cols();
    // With fewer rows than columns every row is treated as a constraint and there is no block. The
    // unknowns left over stay 0 before the final reflections, which gives the solution of least
    // length.
    return rows < cols ? Shape{rows, cols, 0, 0} : Shape{rows, cols, rows - cols, rows - mConstraintRows};
}

int Thouseholder::factor() {
    mThreshold = mTolerance / 10;
    mRowOrder.reference(IntVec::sequence(mMatrix.rows()));
    mColumnOrder.reference(IntVec::sequence(mMatrix.cols()));
    // Sized for the longer side, since mNorms is indexed by rows in one phase and by columns in
    // the other.
    for (DoubleVec* values : {&mPivotScale, &mPivotValue, &mNorms})
        values->reference(DoubleVec(std::max(mMatrix.rows(), mMatrix.cols())));
    mFactors.reference(mMatrix.copy());
    // Set before the call because inPlace returns at once for a system already marked as
    // independent.
    mDependent = 1;
    mDependent = !inPlace();
    return !mDependent;
}

int Thouseholder::inPlace() {
    if (mFactors.empty() || mConstraintRows > mFactors.rows()) return 0;
    if (!mDependent) return 1;
    const Shape layout = shape();
    // The constraints come first, because their reflections also change the rows of the block that
    // is reduced next.
    const double largestRow = reduceConstraintRows(layout);
    const double largestColumn = reduceLeastSquaresBlock(layout);

    const double smallestPivot = kRankEpsilon * std::max(largestRow, largestColumn);
    int fullRank = 1;
    for (int i = layout.firstPivotRow; i < layout.rows; ++i) {
        // Zero is tested on its own, as the bound is itself 0 for a matrix of zeros. The loop runs
        // on after a failure so that every pivot that is too small is cleared.
        if (mPivotValue[i] != 0 && std::abs(mPivotValue[i]) >= smallestPivot) continue;
        mPivotValue[i] = 0;
        fullRank = 0;
    }
    return fullRank;
}

double Thouseholder::reduceConstraintRows(const Shape& shape) {
    const int first = shape.firstConstraintRow;
    if (first >= shape.rows) return 0;
    // The index found is relative to the slice, hence the added first.
    const auto largestBefore = [&](int endRow) { return first + mNorms.slice(first, endRow - first).maxIndex(); };
    const auto measure = [&](int endRow, int endCol) {
        mNorms.slice(first, endRow - first).fill(0);
        for (int j = 0; j < endCol; ++j)
            for (int i = first; i < endRow; ++i) mNorms[i] += mFactors(i, j) * mFactors(i, j);
        return mNorms[largestBefore(endRow)];
    };

    const double initial = measure(shape.rows, shape.cols);
    double measured = initial;
    PhaseProgress progress(*mReporter, shape.rows - first, shape.cols);
    // Runs from the bottom up: the last row is reflected over all columns, and each row above over
    // one column fewer.
    for (int row = shape.rows - 1; row >= first; --row) {
        progress.step();
        const int best = largestBefore(row + 1);
        std::swap(mNorms[row], mNorms[best]);
        std::swap(mRowOrder[row], mRowOrder[best]);
        // The whole row moves, including entries already final to the right of the pivot. The row
        // order records the move for the right-hand side.
        swapValues(mFactors.row(row), mFactors.row(best));

        const int col = shape.pivotColOf(row);
        // A row is not contiguous in the matrix, while buildReflection walks a plain array, so it
        // works on a copy that is written back below.
        DoubleVec reflection = mFactors.row(row).slice(0, col + 1).copy();
        const Pivot pivot = buildReflection(reflection.data(), leading(col + 1), col, mThreshold);
        mPivotValue[row] = pivot.value;
        mPivotScale[row] = pivot.scale;
        mFactors.row(row).slice(0, col + 1) = reflection;
        reflectRows(reflection, pivot.scale, mFactors.block(0, 0, row, col + 1), mThreshold);

        // Later reflections no longer reach this column, so its share leaves the squared norms
        // without a new sum: 25 with an entry of 3 here leaves 16.
        for (int i = first; i < row; ++i) mNorms[i] -= mFactors(i, col) * mFactors(i, col);
        // Repeated subtraction loses digits. If the last measurement gave 50 and the largest norm
        // has dropped to 0.4, the rest is measured again.
        if (row > first && measured > kNormDecay * mNorms[largestBefore(row)]) measured = measure(row, col);
    }
    progress.finish();
    return initial;
}

double Thouseholder::reduceLeastSquaresBlock(const Shape& shape) {
    const int count = shape.blockCols();
    // Nothing is left to reduce if the constraints use up all columns or there are fewer rows than
    // columns.
    if (count < 1) return 0;
    const auto column = [&](int j) { return &mFactors(0, j); };
    const auto largestFrom = [&](int k) { return k + mNorms.slice(k, count - k).maxIndex(); };
    const auto measure = [&](int k) {
        for (int j = k; j < count; ++j) mNorms[j] = dotOver(shape.rowsOfColumn(k), column(j), column(j));
        return mNorms[largestFrom(k)];
    };

    const double initial = measure(0);
    double measured = initial;
    PhaseProgress progress(*mReporter, count, shape.rows);
    for (int k = 0; k < count; ++k) {
        progress.step();
        // The constraint rows hold reflections over the unpermuted columns and take no part in the swap.
        if (const int best = largestFrom(k); best != k) {
            std::swap(mNorms[k], mNorms[best]);
            std::swap(mColumnOrder[k], mColumnOrder[best]);
            std::swap_ranges(column(k), column(k) + shape.firstConstraintRow, column(best));
        }

        const int row = shape.firstPivotRow + k;
        // The reflection covers the residual rows and the block rows from the pivot down, but not
        // the pivots already set.
        const Pivot pivot = buildReflection(column(k), shape.rowsOfColumn(k), row, mThreshold);
        mPivotValue[row] = pivot.value;
        mPivotScale[row] = pivot.scale;
        // Goes on past the block, since the columns that belong to the constraint pivots enter the
        // back substitution too.
        for (int j = k + 1; j < shape.cols && pivot.scale != 0; ++j)
            reflect(column(k), pivot.scale, shape.rowsOfColumn(k), column(j), mThreshold);

        // The pivot row is final now and takes no part in later columns, so its entries leave the
        // remaining norms.
        for (int j = k + 1; j < count; ++j) mNorms[j] -= mFactors(row, j) * mFactors(row, j);
        if (k + 1 < count && measured > kNormDecay * mNorms[largestFrom(k + 1)]) measured = measure(k + 1);
    }
    progress.finish();
    return initial;
}

void Thouseholder::solveOne(const DoubleVec& rhs, DoubleVec x, double negligible) const {
    const Shape layout = shape();
    // Scales the caller's vector in place, before its entries are put into pivot order.
    applyRhsMult(rhs);
    DoubleVec b = rhs.pick(mRowOrder);
    // The reflections act on the right-hand side in the order in which they were applied to the
    // matrix.
    for (int k = 0; k < layout.blockCols(); ++k)
        reflect(&mFactors(0, k), mPivotScale[layout.firstPivotRow + k], layout.rowsOfColumn(k), b.data(), negligible);

    DoubleVec solution(x.length());
    // From the bottom up, the constraints settle the last unknowns first and the block then builds
    // on them. In the 6 by 4 case row 5 gives unknown 3 before row 4 uses it.
    for (int row = layout.rows - 1; row >= layout.firstPivotRow; --row) {
        const int col = layout.pivotColOf(row);
        double value = b[row];
        // Values are filed under their unpermuted column, so both the lookup here and the store
        // below go through the column order.
        for (int j = col + 1; j < layout.cols; ++j) value -= solution[mColumnOrder[j]] * mFactors(row, j);
        solution[mColumnOrder[col]] = std::abs(mPivotValue[row]) > mThreshold ? value / mPivotValue[row] : value;
    }

    // Undoes the change of unknowns made by the constraint reflections. They were made from the
    // last row upwards, so they are applied here in reverse, from the first constraint down.
    for (int row = layout.firstConstraintRow; row < layout.rows; ++row) {
        const IndexSet columns = leading(layout.pivotColOf(row) + 1);
        reflect(mFactors.row(row).copy().data(), mPivotScale[row], columns, solution.data(), negligible);
    }
    x = solution;
}

int Thouseholder::solveInPlace(DoubleVec& rhs, DoubleVec* x) const {
    if (!x || x->length() < mFactors.cols() || rhs.length() < mFactors.rows()) return kRefused;
    if (mDependent) return kNotSolvable;
    solveOne(rhs, *x, mThreshold);
    return kSolved;
}

int Thouseholder::solveInPlace(TtupleVector& rhs, TtupleVector* x) const {
    if (!x || x->count() < mFactors.cols() || rhs.count() < mFactors.rows() || x->tupleSize() != rhs.tupleSize())
        return kRefused;
    if (mDependent) return kNotSolvable;
    for (int k = 0; k < rhs.tupleSize(); ++k) solveOne(rhs.component(k), x->component(k), 0);
    return kSolved;
}

TtupleVector Thouseholder::altSolve(const TtupleVector& rhs, int depth) {
    // Running out of depth ends the recursion with an empty result.
    if (rhs.count() < mTotalRows || depth < 1) return {};
    TtupleVector padded = atUsedRows(rhs);
    // The multipliers belong to this solver's rows, so they are applied before the padded vector
    // is handed to the other solver.
    for (int k = 0; k < padded.tupleSize(); ++k) applyRhsMult(padded.component(k));
    // Makes room for one further entry per column, below the entries for the rows.
    padded.resize(mMatrix.rows() + mMatrix.cols());

    Thouseholder damped(*mReporter, mTolerance, 0, mKeepOriginal);
    const bool solvable = damped.setMatrix(altMatrix(), 0, 0, 0, 0);
    // If the extended system cannot be factored either, it is extended again by its own altSolve,
    // with one level less to go.
    const TtupleVector solution = solvable ? damped.solve(padded) : damped.altSolve(padded, depth - 1);
    if (solution.empty()) return {};
    TtupleVector result(rhs.tupleSize(), mTotalCols);
    // The solution counts only used columns, and the caller expects one entry per unknown of the
    // full system.
    scatterToUsedCols(solution, result);
    return result;
}
