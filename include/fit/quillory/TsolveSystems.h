#pragma once

#include <quillory/TbaseSolver.h>

/// The system matrix and its preparation for a factorisation.
class QUILLORY_EXPORT TsolveSystems : public TbaseSolver {
public:
    TsolveSystems(TbaseReporter& reporter, int keepOriginal);
    explicit TsolveSystems(int keepOriginal = 1);
    /// Shares the matrices of `other` until the next `setMatrix`.
    TsolveSystems(const TsolveSystems& other);
    ~TsolveSystems() override;

    TsolveSystems& reference(TsolveSystems& other);
    void deepenShallowCopy();

    /// Sets `rows` and `cols` to those of `a` that are not zero within `tol`, less `skipCols`. Returns 0, leaving them
    /// alone, when `a` is empty.
    static int findZero(const DoubleGenMat& a, const IntVec& skipCols, IntVec& rows, IntVec& cols, double tol);

    void resetMatrix() override;
    DoubleVec originalColumn(int j) override;
    /// With `clean`, drops `fixedCols` and zero rows and columns, and zeroes entries below the tolerance, which is
    /// first lowered to `maxCutoff` if it would swallow the largest entry. With `normalise`, scales each row to unit
    /// length. If nothing is left, the system is empty and not solvable.
    void preSetMatrix(const IntVec& fixedCols, double maxCutoff, int normalise, int clean) override;
    int findAllZeros(const IntVec& fixedCols, IntVec& rows, IntVec& cols, double tol) const override;

protected:
    void tryNormalise();
    /// Keeps only the `mZeroOutLimit` largest entries of each row, when that is positive.
    void zeroOutCount();

    DoubleGenMat mOriginalMatrix;
    DoubleGenMat mMatrix;
    int mZeroOutLimit = 0;

private:
    bool settleCutoff(double maxCutoff);
};
