/*
 * Smooths a curve in repeatable steps. The operator in mImpl keeps the initial curve from
 * construction, while each successful smooth stores its result and makes it the input of the next
 * step. getResult returns the latest stored curve.
 */
#include <quillory/ZRTSmoothCurve.h>
#include <zrt/smoothing.h>

namespace skVek {

class ZRTSmoothCurveImpl : public sk::ImplBase {
public:
    skZRT::Curve3dSmoothOperator smoother;
    skZRT::SplineHandle result;
};

ZRTSmoothCurve::ZRTSmoothCurve(const skZRT::SplineHandle& curve) : mImpl(std::make_unique<ZRTSmoothCurveImpl>()) {
    mImpl->smoother.setInitialCurve(curve);
}

ZRTSmoothCurve::ZRTSmoothCurve(const ZRTSmoothCurve&) = default;
ZRTSmoothCurve::ZRTSmoothCurve(ZRTSmoothCurve&&) noexcept = default;
ZRTSmoothCurve::~ZRTSmoothCurve() = default;

bool ZRTSmoothCurve::smooth(double weight, bool evaluateDeviation) {
    skZRT::Curve3dSmoothOperator& smoother = mImpl->smoother;
    smoother.setSmoothingWeights(weight);
    smoother.setDeviationEvaluation(evaluateDeviation);
    // A failed run keeps the previous result and input.
    if (!smoother.run()) return false;
    smoother.getResult(mImpl->result);
    // Makes the next call continue from this result, so smoothing adds up over calls instead of
    // starting afresh.
    smoother.setInputCurve(mImpl->result);
    return true;
}

void ZRTSmoothCurve::getResult(skZRT::SplineHandle& result) const { result = mImpl->result; }

double ZRTSmoothCurve::getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const {
    return mImpl->smoother.getResultDeviation(initial, result);
}

// Works on the two curves passed in and leaves the stored result as it is.
bool ZRTSmoothCurve::partialUndo(double fraction, const skZRT::SplineHandle& from, const skZRT::SplineHandle& to,
                                 skZRT::SplineHandle& result) {
    return skZRT::ConstructionUtils::mergeCurve(fraction, from, to, result);
}

}  // namespace skVek
