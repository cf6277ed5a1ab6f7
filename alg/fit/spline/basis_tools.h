#pragma once

#include "negligible.h"

#include <nk/objects.h>
#include <quillory/TsurfaceBasis.h>

namespace fit {

/// False for a default basis, and for one with too few knots.
inline bool hasSpans(const TsplineBasis& basis) { return basis.order() >= 1 && basis.spans() >= 1; }

inline bool hasSpans(const TsurfaceBasis& basis) { return hasSpans(basis.uBasis()) && hasSpans(basis.vBasis()); }

/// Whether `t` lies in the range, up to a negligible step past its end: what a basis evaluation returns.
inline bool evaluatesInside(const TsplineBasis& basis, double t) {
    return basis.inRange(t) || (t > basis.highParameter() && isNegligible(t - basis.highParameter()));
}

inline int kernelFormOf(const TsplineBasis& basis) { return basis.isPeriodic() ? NK_PERIODIC : NK_OPEN; }

/// The knots that the kernel stores: all but the outermost two. The basis must have spans.
inline const double* kernelKnotsOf(const TsplineBasis& basis) { return basis.knots().values().data() + 1; }

/// A non-rational kernel spline over the basis, all coordinates 1; null when it cannot be built.
nk::Owned<nk_spline> kernelSplineOver(const TsplineBasis& basis, int spaceDimension);

/// Brings the box and the pole flags up to date after the control points were written.
void renewDerivedData(nk_surface& surface);

/// If the basis is periodic, overwrites the last `degree()` columns, one per function, with the first.
void repeatPeriodicColumns(const TsplineBasis& basis, const DoubleGenMat& columns);

/// The quotient rule. Makes point (du, dv) of `quotients` from its points of lower orders and the mixed derivatives of
/// the numerators and the denominator.
void applyQuotientRule(const TtupleMatrix& quotients, const TtupleMatrix& numerators, const DoubleGenMat& denominator,
                       int du, int dv);

/// The values of all functions, a row per parameter.
DoubleGenMat collocationMatrix(const TsplineBasis& basis, const DoubleVec& parameters);

/// `steps + 1` even values; the last is exactly `high`.
DoubleVec evenParameters(double low, double high, int steps);

}  // namespace fit
