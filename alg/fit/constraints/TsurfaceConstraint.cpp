/*
 * Expresses conditions on a surface at parameter points as rows of a linear system, and measures
 * how far a given surface misses them. writeRow() combines the basis values of a target's terms
 * into one row with its right side, and scales both if asked. constraint() writes that row once
 * for all coordinates, while constraintDot() repeats it for each coordinate. For the error,
 * expression() evaluates the same terms on a surface, absError() compares the result with the
 * target as a distance or an angle, and relError() divides by the tolerance.
 */
#include <quillory/TsurfaceConstraint.h>

#include "negligible.h"

#include <quillory/TfastSurfaceEvaluate.h>
#include <quillory/TsplineSurface.h>

#include <algorithm>
#include <numbers>

TsurfaceConstraint::TsurfaceConstraint(int spaceSize, int equations, int isExact)
    : mIsExact(isExact), mSpaceSize(std::max(spaceSize, 0)), mEquations(std::max(equations, 0)) {}

TsurfaceConstraint::~TsurfaceConstraint() = default;

// A single term always gets coefficient 1, whatever was passed, and writeRow() relies on this when
// it skips the multiplication. The tolerance is kept at or above a tenth of sMinTolerance, because
// relError() divides by it.
TsurfaceConstraintPoint::TsurfaceConstraintPoint(const DoubleVec& value, const DoubleVec& original, int isAbsolute,
                                                 const DoubleVec& u, const DoubleVec& v, const IntVec& du,
                                                 const IntVec& dv, const DoubleVec& coefficients, double tolerance,
                                                 int isExact)
    : TsurfaceConstraint(value.length(), 1, isExact),
      mTarget(value, original, isAbsolute, u, v, du, dv, u.length() == 1 ? DoubleVec{1} : coefficients),
      mTolerance(std::max(0.1 * sMinTolerance, tolerance)) {}

TsurfaceConstraintPoint::TsurfaceConstraintPoint(const DoubleVec& value, const DoubleVec& original, int isAbsolute,
                                                 double u, double v, int du, int dv, double tolerance, int isExact)
    : TsurfaceConstraint(value.length(), 1, isExact),
      mTarget(value, original, isAbsolute, u, v, du, dv),
      mTolerance(std::max(0.1 * sMinTolerance, tolerance)) {}

// The row is the sum of coefficient times basis values over the terms. Coefficients 1 and -1 at
// two places, for example, constrain the difference between the two surface points. On false the
// row may already be partly written.
bool TsurfaceConstraintPoint::writeRow(const TsurfaceBasis& basis, DoubleVec& row, DoubleVec& rightSide) const {
    const auto& terms = mTarget.terms();
    if (terms.size() == 1) {
        if (!basis.evaluate(&row, terms[0].u, terms[0].v, terms[0].du, terms[0].dv)) return false;
    } else {
        // The terms are added up in place, and the row may still hold values from a constraint
        // that failed.
        row.fill(0);
        DoubleVec values(row.length());
        for (const TpointTarget::Term& term : terms) {
            if (!basis.evaluate(&values, term.u, term.v, term.du, term.dv)) return false;
            row.addScaled(term.coefficient, values);
        }
    }
    rightSide = mTarget.rightSide();
    if (mDoScaling) scale(row, rightSide);
    return true;
}

int TsurfaceConstraintPoint::constraint(const TsurfaceBasis& basis, int row, DoubleGenMat* lhs,
                                        TtupleVector* rhs) const {
    if (!lhs || !rhs || row < 0 || row >= std::min(lhs->rows(), rhs->count()) || rhs->tupleSize() < mTarget.size())
        return 0;
    DoubleVec basisRow = lhs->row(row);
    // The tuples of rhs may be wider than the target; the coordinates beyond it are not written.
    DoubleVec rightSide = rhs->realPoint(row).slice(0, mTarget.size());
    if (basisRow.stride() == 1) return writeRow(basis, basisRow, rightSide);
    // The entries of a row of a matrix stored by columns lie a page or more apart, so the row is worked out side by
    // side and written across once.
    DoubleVec values(basisRow.length());
    const bool written = writeRow(basis, values, rightSide);
    // Copied even after a failure, just as the direct path leaves behind what it wrote. The list
    // zeroes the unused rows at the end.
    basisRow = values;
    return written;
}

// Here index is a position in rows, and the entry found there is the row of the system.
int TsurfaceConstraintPoint::constraint(const TsurfaceBasis& basis, int index, const IntVec& rows, DoubleGenMat* lhs,
                                        TtupleVector* rhs) const {
    return index >= 0 && index < rows.length() ? constraint(basis, rows[index], lhs, rhs) : 0;
}

// Writes one row per coordinate into a system whose unknowns are interleaved by coordinate.
// Returns the number of rows, or 0 if the sizes don't match or the basis can't be evaluated.
int TsurfaceConstraintPoint::constraintDot(const TsurfaceBasis& basis, int first, const IntVec& rows, DoubleGenMat* lhs,
                                           DoubleVec* rhs, int dimension) const {
    if (!lhs || !rhs || dimension != mTarget.size() || first < 0 || first + dimension > rows.length() ||
        lhs->cols() < basis.dimension() * dimension)
        return 0;
    DoubleVec basisRow(basis.dimension());
    DoubleVec rightSide;
    if (!writeRow(basis, basisRow, rightSide)) return 0;
    for (int k = 0; k < dimension; ++k) {
        DoubleVec row = lhs->row(rows[first + k]);
        row.fill(0);
        // Coordinate k of unknown i goes into column i * dimension + k: with 3 coordinates, y of
        // unknown 2 is column 7.
        row.slice(k, basisRow.length(), dimension) = basisRow;
        (*rhs)[rows[first + k]] = rightSide[k];
    }
    return dimension;
}

DoubleVec TsurfaceConstraintPoint::expression(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const {
    DoubleVec sum(mTarget.size());
    for (const auto& [u, v, du, dv, coefficient] : mTarget.terms()) {
        // The fast evaluator is asked only for plain points; derivatives go through the surface
        // itself.
        const bool quick = fast && fast->nkSurface() && du == 0 && dv == 0;
        const DoubleVec value = quick ? fast->evaluate(u, v) : surface.evaluate(u, v, du, dv);
        for (int k = 0; k < std::min(sum.length(), value.length()); ++k) sum[k] += coefficient * value[k];
    }
    return sum;
}

void TsurfaceConstraintPoint::resetOriginal(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) {
    mTarget.setOriginal(expression(surface, fast));
}

// A result of 1 is exactly at the tolerance: a miss of 0.02 with a tolerance of 0.01 gives 2.
double TsurfaceConstraintPoint::relError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const {
    return absError(surface, fast) / mTolerance;
}

// Without an override nothing is scaled, and the factor is 1.
double TsurfaceConstraintPoint::scale(DoubleVec&, DoubleVec&) const { return 1.0; }

double TsurfaceConstraintPoint::divideByAllowance(double allowance, DoubleVec& row, DoubleVec& rhs) {
    // Row and right side get the same factor, so the equation keeps its solution and only its
    // weight in a least squares fit changes. An allowance of 0.01 gives a factor of 100. The inner
    // bound prevents a division by zero, the outer one a vanishing weight.
    const double factor = std::max(sMinTolerance, 1 / std::max(sMinTolerance, allowance));
    row *= factor;
    rhs *= factor;
    return factor;
}

TsurfaceConstraintPointPosition::TsurfaceConstraintPointPosition(const DoubleVec& value, const DoubleVec& original,
                                                                 int isAbsolute, const DoubleVec& u, const DoubleVec& v,
                                                                 const DoubleVec& coefficients, double tolerance,
                                                                 int isExact)
    : TsurfaceConstraintPoint(value, original, isAbsolute, u, v, IntVec(u.length()), IntVec(v.length()), coefficients,
                              tolerance, isExact) {}

TsurfaceConstraintPointPosition::TsurfaceConstraintPointPosition(const DoubleVec& value, const DoubleVec& original,
                                                                 int isAbsolute, double u, double v, double tolerance,
                                                                 int isExact)
    : TsurfaceConstraintPoint(value, original, isAbsolute, u, v, 0, 0, tolerance, isExact) {}

double TsurfaceConstraintPointPosition::absError(const TsplineSurface& surface,
                                                 const TfastSurfaceEvaluate* fast) const {
    return (expression(surface, fast) -= target().value()).vecLen();
}

// The tolerance is taken relative to the length of the right side. For (3, 4, 0) and a tolerance
// of 0.01, the allowance is 5 * 0.01 = 0.05 and the factor 20. A right side of almost no length
// counts as length 1.
double TsurfaceConstraintPointPosition::scale(DoubleVec& row, DoubleVec& rhs) const {
    const double size = rhs.vecLen();
    return divideByAllowance((size <= sMinTolerance ? 1 : size) * whatIsTolerance(), row, rhs);
}

TsurfaceConstraintPointTangent::TsurfaceConstraintPointTangent(const DoubleVec& value, const DoubleVec& original,
                                                               int isAbsolute, const DoubleVec& u, const DoubleVec& v,
                                                               const IntVec& du, const IntVec& dv,
                                                               const DoubleVec& coefficients, double tolerance,
                                                               int isExact)
    : TsurfaceConstraintPoint(value, original, isAbsolute, u, v, du, dv, coefficients, tolerance, isExact) {}

TsurfaceConstraintPointTangent::TsurfaceConstraintPointTangent(const DoubleVec& value, const DoubleVec& original,
                                                               int isAbsolute, double u, double v, int du, int dv,
                                                               double tolerance, int isExact)
    : TsurfaceConstraintPoint(value, original, isAbsolute, u, v, du, dv, tolerance, isExact) {}

double TsurfaceConstraintPointTangent::absError(const TsplineSurface& surface, const TfastSurfaceEvaluate*) const {
    // Both vectors are normalised, so only direction counts. No fast evaluator is passed on, since
    // expression() uses it only for terms without derivatives.
    const double cosine = dot(expression(surface, nullptr).normalise(), target().value().normalise());
    // Rounding can push the cosine just past 1, where acos gives NaN, so anything negligibly close
    // to 1 counts as no angle.
    if (fit::isNegligible(cosine - 1)) return 0;
    return fit::isNegligible(cosine + 1) ? -std::numbers::pi / 2 : std::acos(cosine);
}

// The tolerance is an angle, and 1 - cos turns it into the matching drop in the cosine. A
// tolerance of 0.1 and a right side of length 10 give an allowance of about 1 * 0.005 and a factor
// of about 200.
double TsurfaceConstraintPointTangent::scale(DoubleVec& row, DoubleVec& rhs) const {
    const double size = 0.1 * rhs.vecLen();
    return divideByAllowance((size <= sMinTolerance ? 1 : size) * (1 - std::cos(whatIsTolerance())), row, rhs);
}
