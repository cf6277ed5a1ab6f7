#include <quillory/ZRTSmoothSurface.h>
#include <zrt/smoothing.h>

namespace skVek {

class ZRTSmoothSurfaceImpl : public sk::ImplBase {
public:
    bool run() {
        smoother.setSmoothingWeightsU(weightU);
        smoother.setSmoothingWeightsV(weightV);
        smoother.setPreserveBorder(preserveBorder);
        smoother.setBorderInfluence(borderInfluence);
        smoother.setDeviationEvaluation(evaluateDeviation);
        if (!smoother.run()) return false;
        smoother.getResult(result);
        return true;
    }

    skZRT::SurfaceHandle result, previous;
    double weightU = 0, weightV = 0;
    bool preserveBorder = false;
    double borderInfluence = 0;
    bool evaluateDeviation = false;
    skZRT::SurfaceSmoothOperator smoother;
};

ZRTSmoothSurface::ZRTSmoothSurface(const skZRT::SurfaceHandle& surface)
    : mImpl(std::make_unique<ZRTSmoothSurfaceImpl>()) {
    mImpl->smoother.setInitialSurface(surface);
}

ZRTSmoothSurface::ZRTSmoothSurface(const ZRTSmoothSurface&) = default;
ZRTSmoothSurface::ZRTSmoothSurface(ZRTSmoothSurface&&) noexcept = default;
ZRTSmoothSurface::~ZRTSmoothSurface() = default;

bool ZRTSmoothSurface::smooth(double weightU, double weightV, bool preserveBorder, double borderInfluence,
                              bool evaluateDeviation) {
    mImpl->weightU = weightU;
    mImpl->weightV = weightV;
    mImpl->preserveBorder = preserveBorder;
    mImpl->evaluateDeviation = evaluateDeviation;
    mImpl->previous = mImpl->result;
    return modifyEdgeInfluence(borderInfluence);
}

bool ZRTSmoothSurface::modifyEdgeInfluence(double borderInfluence) {
    mImpl->borderInfluence = borderInfluence;
    if (mImpl->previous) mImpl->smoother.setInputSurface(mImpl->previous);
    return mImpl->run();
}

void ZRTSmoothSurface::getResult(skZRT::SurfaceHandle& result) const { result = mImpl->result; }

double ZRTSmoothSurface::getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const {
    return mImpl->smoother.getResultDeviation(initial, result);
}

bool ZRTSmoothSurface::partialUndo(double fraction, const skZRT::SurfaceHandle& from, const skZRT::SurfaceHandle& to,
                                   skZRT::SurfaceHandle& result) {
    return skZRT::ConstructionUtils::mergeSurface(fraction, from, to, result);
}

}  // namespace skVek
