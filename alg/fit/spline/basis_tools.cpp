/*
 * Builds the pieces that spline fits share: kernel curves over a basis, collocation values and the
 * derivatives of rational shapes. A periodic basis stores its first functions again at the end,
 * and control points have to repeat in the same way. Rational derivatives must be made from low to
 * high orders, as each one uses those below it.
 */
#include "spline/basis_tools.h"

#include "negligible.h"

#include <nk/build.h>
#include <nk/surface_edit.h>
#include <nk/tolerances.h>

namespace fit {

nk::Owned<nk_spline> kernelSplineOver(const TsplineBasis& basis, int spaceDimension) {
    if (!hasSpans(basis)) return nullptr;
    const DoubleGenMat placeholders(spaceDimension, basis.dimension(), 1.0);
    nk::Owned<nk_spline> spline(nk_bs_data(spaceDimension, NK_POLYNOMIAL, basis.degree(), basis.spans(), NK_OPEN, 1,
                                           placeholders.data(), kernelKnotsOf(basis)));
    // The control points already include the periodic repeats, so the spline is built as open and
    // marked periodic afterwards.
    if (spline) spline->form = kernelFormOf(basis);
    return spline;
}

void renewDerivedData(nk_surface& surface) {
    nk_box(&surface);
    nk_set_poleuv(&surface);
}

void repeatPeriodicColumns(const TsplineBasis& basis, const DoubleGenMat& columns) {
    if (!basis.isPeriodic() || !hasSpans(basis)) return;
    // With degree 3 and 2 spans, columns 2, 3, 4 take 0, 1, 2. The order must ascend, because
    // column 2 is itself rewritten first.
    for (int j = basis.spans(); j < columns.cols(); ++j) columns.col(j) = columns.col(j - basis.spans());
}

void applyQuotientRule(const TtupleMatrix& quotients, const TtupleMatrix& numerators, const DoubleGenMat& denominator,
                       int du, int dv) {
    parlo::requireIndex(std::max(du, dv), nk_binomials::kSize);
    const int width = numerators.tupleSize();
    DoubleVec value = numerators.realPoint(du, dv).copy();
    // Term (0, 0) is left out, since it holds the quotient being sought.
    for (int i = 0; i <= du; ++i)
        for (int j = i == 0 ? 1 : 0; j <= dv; ++j)
            value.addScaled(-NK_binom[du][i] * NK_binom[dv][j] * denominator(i, j),
                            quotients.realPoint(du - i, dv - j).slice(0, width));
    if (!isNegligible(denominator(0, 0)) && !isNegligible(denominator(0, 0) - 1)) value /= denominator(0, 0);
    // Entries past `width` end up zero.
    quotients.realPoint(du, dv).fill(0);
    quotients.realPoint(du, dv).slice(0, width) = value;
}

DoubleGenMat collocationMatrix(const TsplineBasis& basis, const DoubleVec& parameters) {
    DoubleGenMat values(parameters.length(), basis.dimension());
    basis.evaluate(&values, parameters, 0);
    return values;
}

DoubleVec evenParameters(double low, double high, int steps) {
    DoubleVec parameters(steps + 1, high);
    const double step = (high - low) / steps;
    for (int i = 0; i < steps; ++i) parameters[i] = i == 0 ? low : parameters[i - 1] + step;
    return parameters;
}

}  // namespace fit
