/*
 * Holds a value, an original kept at the same length, and a list of terms, one per index of the
 * parallel arrays or a single one with coefficient 1.
 */
#include <parlo/point_target.h>

namespace {

std::vector<double> valuesOf(const DoubleVec& vector) {
    // The range below reads consecutive doubles from data(), so the copy must outlive it.
    const DoubleVec compact = vector.copy();
    return {compact.data(), compact.data() + compact.length()};
}

}  // namespace

TpointTarget::TpointTarget(const DoubleVec& value, const DoubleVec& original, int isAbsolute, const DoubleVec& u,
                           const DoubleVec& v, const IntVec& du, const IntVec& dv, const DoubleVec& coefficients)
    : mValue(valuesOf(value)), mIsAbsolute(isAbsolute != 0) {
    // The loop below indexes all five arrays by the length of u.
    for (const int length : {v.length(), du.length(), dv.length(), coefficients.length()})
        parlo::requireSize(length == u.length());
    for (int i = 0; i < u.length(); ++i) mTerms.push_back({u[i], v[i], du[i], dv[i], coefficients[i]});
    setOriginal(original);
}

TpointTarget::TpointTarget(const DoubleVec& value, const DoubleVec& original, int isAbsolute, double u, double v,
                           int du, int dv)
    : mValue(valuesOf(value)), mIsAbsolute(isAbsolute != 0), mTerms{Term{u, v, du, dv, 1.0}} {
    setOriginal(original);
}

void TpointTarget::setValue(const DoubleVec& value) {
    mValue = valuesOf(value);
    mOriginal.resize(mValue.size());
}

void TpointTarget::setOriginal(const DoubleVec& original) {
    mOriginal = valuesOf(original);
    // Needs mValue set first: against a value of length 3, an original of length 1 gains two
    // zeros, and one of length 5 loses its last two.
    mOriginal.resize(mValue.size());
}
