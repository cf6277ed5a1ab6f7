#pragma once

#include <quillory/TsurfaceFit.h>

/// Fits by least squares; the rows' tolerances and senses are not used.
///
/// An absolute fit uses QR, treats exact rows like the others, and fails when the constraints leave the control points
/// that they bear on undetermined. A relative fit holds exact rows exactly and makes the smallest change; in the tuple
/// form it answers a rank-deficient system with a damped solution.
///
/// **Far from the origin, fit relatively.** Row entries below 0.001 are taken for zero, and a position's row shrinks
/// with the length of its right side. So an absolute fit at a distance d is off by about d² / 1000 times the tolerance,
/// yet reports `kSolved`: that is the whole tolerance at 30 units, and a thousand times it at 1000.
class QUILLORY_EXPORT TlsqSurfaceFit : public TsurfaceFit {
public:
    explicit TlsqSurfaceFit(TbaseReporter& reporter) : TsurfaceFit(reporter) {}

    /// The cutoff of relative fits. While it is not positive, as at first, fits of both modes start from 0.001 and look
    /// for a higher cutoff in the singular values.
    double householderTolerance() const { return mHouseholderTolerance; }
    double& householderTolerance() { return mHouseholderTolerance; }

    int presetFitDot(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows,
                     const DoubleGenMat& lhs, const DoubleVec& rhs, const DoubleVec& tolerances) const override;
    int presetFit(TsplineSurface* surface, int isAbsolute, int exactRows, const DoubleGenMat& lhs,
                  const TtupleVector& rhs, const DoubleVec& tolerances) const override;
    int presetFit(TsplineSurface* surface, const IntVec& fixed, int isAbsolute, int exactRows, const DoubleGenMat& lhs,
                  const TtupleVector& rhs, const DoubleVec& tolerances) const override;
    int presetFitMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                          const TtupleVector& rhs, const DoubleVec& tolerances, const SCharVec& senses,
                          TtupleVector& solution) const override;
    int presetFitDotMultiple(const IntVec& fixed, int isAbsolute, int exactRows, DoubleGenMat& lhs,
                             const DoubleVec& rhs, const DoubleVec& tolerances, const SCharVec& senses,
                             DoubleVec& solution) const override;

private:
    double mHouseholderTolerance = 0;
};
