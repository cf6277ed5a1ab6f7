/*
 * Prepares a matrix for a least-squares solve and leaves the factoring to a derived class. Both
 * setMatrix forms end in realSetMatrix, which copies the matrix, may raise the tolerance after a
 * look at the singular values, lets preSetMatrix clean and scale the copy, and then calls
 * factor().
 */
#include <quillory/TsolveConstrainedLsq.h>

#include "negligible.h"

#include <algorithm>

namespace {

constexpr double kMaxCutoff = 0.001;
constexpr double kDamping = 0.2;
constexpr double kGapRatio = 20;
/// No singular value above this can end a gap of `kGapRatio` below one that is below 1.
constexpr double kNoGapAbove = 1 / kGapRatio;
constexpr std::int64_t kEntriesWorthANote = 50000;

}  // namespace

TsolveConstrainedLsq::TsolveConstrainedLsq(TbaseReporter& reporter, int keepOriginal)
    : TsolveSystems(reporter, keepOriginal) {}

TsolveConstrainedLsq::TsolveConstrainedLsq(int keepOriginal) : TsolveSystems(keepOriginal) {}

TsolveConstrainedLsq::TsolveConstrainedLsq(const TsolveConstrainedLsq&) = default;

TsolveConstrainedLsq::~TsolveConstrainedLsq() = default;

TsolveConstrainedLsq& TsolveConstrainedLsq::reference(TsolveConstrainedLsq& other) {
    TsolveSystems::reference(other);
    mDependent = other.mDependent;
    mConstraintRows = other.mConstraintRows;
    return *this;
}

void TsolveConstrainedLsq::deepenShallowCopy() { TsolveSystems::deepenShallowCopy(); }

int TsolveConstrainedLsq::setMatrix(const DoubleGenMat& a, const IntVec& fixedCols, int constraints, int normalise,
                                    int clean, int trySvd) {
    return realSetMatrix(a, fixedCols, constraints, normalise, clean, trySvd);
}

int TsolveConstrainedLsq::setMatrix(const DoubleGenMat& a, int constraints, int normalise, int clean, int trySvd) {
    return realSetMatrix(a, IntVec(), constraints, normalise, clean, trySvd);
}

int TsolveConstrainedLsq::realSetMatrix(const DoubleGenMat& a, const IntVec& fixedCols, int constraints, int normalise,
                                        int clean, int trySvd) {
    // Counts as unsolvable until factor() has judged the matrix.
    mDependent = 1;
    // Works on a copy, because the steps below change entries in place.
    mMatrix.reference(a.copy());
    if (trySvd) {
        if (clean) mMatrix.clampZero(kMaxCutoff);
        // The product is taken in 64 bits, since rows times columns can overflow an int.
        if (mReporter->verbose() && std::int64_t{a.rows()} * a.cols() > kEntriesWorthANote)
            TbaseReporter::sPromptNoHist(" Computing region cutoff... (could take some time)\n");
        mTolerance = std::max(mTolerance, trySVD(mMatrix));
    }
    preSetMatrix(fixedCols, kMaxCutoff, normalise, clean);

    // Counted after preSetMatrix, which can drop rows and columns. With fewer rows than columns
    // left, every row becomes a constraint, whatever the caller asked for.
    const bool underdetermined = mMatrix.rows() < mMatrix.cols();
    mConstraintRows = underdetermined ? mMatrix.rows() : std::clamp(constraints, 0, mMatrix.cols());
    factor();
    return !mDependent;
}

// Relies on descending singular values. For 5, 0.8, 0.5 and 0.02 the first below 1 is 0.8; 0.8 /
// 0.02 = 40 and 0.5 / 0.02 = 25 pass both tests, so the cutoff is (0.18 + 0.5) / 10 = 0.068,
// between the last two. Without a gap the result is 0, which leaves the caller's tolerance as it
// is.
double TsolveConstrainedLsq::trySVD(const DoubleGenMat& a) {
    // A gap needs a value below 1/20 of one below 1, and a well-sampled fit has none.
    if (singularValuesExceed(a, kNoGapAbove)) return 0;
    const DoubleVec values = DoubleSVDecomp(a).singularValues();
    int first = 0;
    while (first < values.length() && values[first] >= 1) ++first;
    for (int i = first + 1; i < values.length(); ++i)
        if (fit::isNegligible(values[i]) || (values[first] / values[i] > kGapRatio && values[i - 1] / values[i] > 2))
            return (9 * values[i] + values[i - 1]) / 10;
    return 0;
}

// Adds one row per column with 0.2 on its diagonal, so 5 x 3 becomes 8 x 3. With zero right-hand
// sides for these rows, a fit pulls the unknowns towards zero.
DoubleGenMat TsolveConstrainedLsq::altMatrix() const {
    DoubleGenMat damped = mMatrix;
    damped.resize(mMatrix.rows() + mMatrix.cols(), mMatrix.cols());
    for (int j = 0; j < mMatrix.cols(); ++j) damped(mMatrix.rows() + j, j) = kDamping;
    return damped;
}
