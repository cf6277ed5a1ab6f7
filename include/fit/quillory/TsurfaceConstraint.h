#pragma once

#include <parlo/point_target.h>
#include <parlo/tuples.h>
#include <quillory/export.h>

#include <iosfwd>

class TfastSurfaceEvaluate;
class TsplineSurface;
class TsurfaceBasis;
class TsurfaceConstraintPoint;

/// One requirement on a spline surface, which can write itself into a linear system over the control points.
///
/// In the tuple form a constraint has one row over the basis functions, with a point on the right. In the interleaved
/// ("dot") form it has a row per coordinate, and coordinate k of control point j is column `j * dimension + k`.
class QUILLORY_EXPORT TsurfaceConstraint {
public:
    TsurfaceConstraint(const TsurfaceConstraint&) = default;
    TsurfaceConstraint& operator=(const TsurfaceConstraint&) = default;
    virtual ~TsurfaceConstraint();

    virtual void printOn(std::ostream&) const {}

    /// These write into the rows listed from position `first` or `index` on, or into `row`. They return the number of
    /// rows written: 0 when the sizes do not fit or the basis cannot be evaluated there, which may leave values in
    /// `lhs`.
    virtual int constraintDot(const TsurfaceBasis& basis, int first, const IntVec& rows, DoubleGenMat* lhs,
                              DoubleVec* rhs, int dimension) const = 0;
    virtual int constraint(const TsurfaceBasis& basis, int index, const IntVec& rows, DoubleGenMat* lhs,
                           TtupleVector* rhs) const = 0;
    virtual int constraint(const TsurfaceBasis& basis, int row, DoubleGenMat* lhs, TtupleVector* rhs) const = 0;

    /// The tolerance, `count` times.
    virtual DoubleVec tolerance(int count) const = 0;
    /// Chooses the right side: the value itself, or the change from the original to the value.
    virtual void resetValue(int isAbsolute) = 0;
    /// Takes the original from `surface`. Here and below `fast` is null or an evaluator of the same surface.
    virtual void resetOriginal(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) = 0;
    /// The error as a multiple of the tolerance.
    virtual double relError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const = 0;
    virtual double absError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const = 0;
    /// How far the value lies from the original.
    virtual double offset() const { return 0.0; }

    virtual const TsurfaceConstraintPoint* asTsurfaceConstraintPointPtr() const { return nullptr; }
    virtual TsurfaceConstraintPoint* asTsurfaceConstraintPointPtr() { return nullptr; }

    /// Non-zero for an equality, 0 for a least-squares row.
    int isExact() const { return mIsExact; }
    int spaceSize() const { return mSpaceSize; }
    /// The number of rows in the tuple form.
    int equations() const { return mEquations; }

protected:
    TsurfaceConstraint(int spaceSize, int equations, int isExact);

private:
    int mIsExact;
    int mSpaceSize;
    int mEquations;
};

/// Asks a linear combination of surface derivatives to equal `value`. A single term has no coefficient.
/// `original` is what the combination gave before the fit, and `isAbsolute` should be the mode of the list that takes
/// the constraint. The tolerance is at least 0.0001.
class QUILLORY_EXPORT TsurfaceConstraintPoint : public TsurfaceConstraint {
public:
    int constraintDot(const TsurfaceBasis& basis, int first, const IntVec& rows, DoubleGenMat* lhs, DoubleVec* rhs,
                      int dimension) const override;
    int constraint(const TsurfaceBasis& basis, int index, const IntVec& rows, DoubleGenMat* lhs,
                   TtupleVector* rhs) const override;
    int constraint(const TsurfaceBasis& basis, int row, DoubleGenMat* lhs, TtupleVector* rhs) const override;

    DoubleVec tolerance(int count) const override { return DoubleVec(count, mTolerance); }
    void resetValue(int isAbsolute) override { mTarget.resetValue(isAbsolute); }
    void resetOriginal(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) override;
    double relError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const override;

    const TsurfaceConstraintPoint* asTsurfaceConstraintPointPtr() const override { return this; }
    TsurfaceConstraintPoint* asTsurfaceConstraintPointPtr() override { return this; }

    const TpointTarget& target() const { return mTarget; }
    void setValue(const DoubleVec& value) { mTarget.setValue(value); }
    double whatIsTolerance() const { return mTolerance; }
    /// Whether rows are weighted by `scale`; at first they are.
    int doScaling() const { return mDoScaling; }
    int& doScaling() { return mDoScaling; }

protected:
    /// One term per entry of `u`; lists of other lengths raise `std::length_error`.
    TsurfaceConstraintPoint(const DoubleVec& value, const DoubleVec& original, int isAbsolute, const DoubleVec& u,
                            const DoubleVec& v, const IntVec& du, const IntVec& dv, const DoubleVec& coefficients,
                            double tolerance, int isExact);
    TsurfaceConstraintPoint(const DoubleVec& value, const DoubleVec& original, int isAbsolute, double u, double v,
                            int du, int dv, double tolerance, int isExact);

    /// Weights a row and its right side, and returns the factor.
    virtual double scale(DoubleVec& row, DoubleVec& rhs) const;

    /// Divides both by `allowance`, keeping the factor between 0.001 and 1000.
    static double divideByAllowance(double allowance, DoubleVec& row, DoubleVec& rhs);
    /// What the combination gives on `surface`, with as many coordinates as the value.
    DoubleVec expression(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const;

    static constexpr double sMinTolerance = 0.001;

private:
    bool writeRow(const TsurfaceBasis& basis, DoubleVec& row, DoubleVec& rightSide) const;

    TpointTarget mTarget;
    double mTolerance;
    int mDoScaling = 1;
};

/// A point, or a combination of points. Its error is a distance. Its row is weighted as if the tolerance were relative
/// to the length of the right side.
class QUILLORY_EXPORT TsurfaceConstraintPointPosition : public TsurfaceConstraintPoint {
public:
    TsurfaceConstraintPointPosition(const DoubleVec& value, const DoubleVec& original, int isAbsolute,
                                    const DoubleVec& u, const DoubleVec& v, const DoubleVec& coefficients,
                                    double tolerance, int isExact);
    TsurfaceConstraintPointPosition(const DoubleVec& value, const DoubleVec& original, int isAbsolute, double u,
                                    double v, double tolerance, int isExact);

    double absError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const override;
    double offset() const override { return target().offset(); }

protected:
    double scale(DoubleVec& row, DoubleVec& rhs) const override;
};

/// A derivative, or a combination of derivatives. Its error is an angle in radians; **-π/2 for opposite directions**.
class QUILLORY_EXPORT TsurfaceConstraintPointTangent : public TsurfaceConstraintPoint {
public:
    TsurfaceConstraintPointTangent(const DoubleVec& value, const DoubleVec& original, int isAbsolute,
                                   const DoubleVec& u, const DoubleVec& v, const IntVec& du, const IntVec& dv,
                                   const DoubleVec& coefficients, double tolerance, int isExact);
    TsurfaceConstraintPointTangent(const DoubleVec& value, const DoubleVec& original, int isAbsolute, double u,
                                   double v, int du, int dv, double tolerance, int isExact);

    double absError(const TsplineSurface& surface, const TfastSurfaceEvaluate* fast) const override;

protected:
    double scale(DoubleVec& row, DoubleVec& rhs) const override;
};
