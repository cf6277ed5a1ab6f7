/*
 * Smooths a surface in steps: each new step starts from the result of the last, while a change of
 * edge influence repeats the last step from the same input. The public methods alter the stored
 * settings inside step(), which then runs the operator through run(). Settings, last result, input
 * of the last step and operator have to stay in agreement, since a later step builds on all of
 * them.
 */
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

    /// Runs the step that `change` sets up. A refused one puts back what was stored and the operator's input, so
    /// that the object is as it was and the next step, or redoing the last, starts from where it did.
    template <class Change>
    bool step(Change change) {
        // The copy has to be taken before change() runs, as it must hold the old settings, the old
        // result and the operator with its old input.
        const ZRTSmoothSurfaceImpl before = *this;
        change();
        // On the first step previous is still null, so the operator keeps the surface given to the
        // constructor.
        if (previous) smoother.setInputSurface(previous);
        if (run()) return true;
        *this = before;
        return false;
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
    ZRTSmoothSurfaceImpl& impl = *mImpl;
    return impl.step([&] {
        impl.weightU = weightU;
        impl.weightV = weightV;
        impl.preserveBorder = preserveBorder;
        impl.borderInfluence = borderInfluence;
        impl.evaluateDeviation = evaluateDeviation;
        // The last result becomes the input. If the first call gave R1, the second smooths R1 into
        // R2; a following modifyEdgeInfluence() leaves previous alone, so it starts from R1 again
        // and replaces R2.
        impl.previous = impl.result;
    });
}

bool ZRTSmoothSurface::modifyEdgeInfluence(double borderInfluence) {
    ZRTSmoothSurfaceImpl& impl = *mImpl;
    return impl.step([&] { impl.borderInfluence = borderInfluence; });
}

void ZRTSmoothSurface::getResult(skZRT::SurfaceHandle& result) const { result = mImpl->result; }

double ZRTSmoothSurface::getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const {
    return mImpl->smoother.getResultDeviation(initial, result);
}

bool ZRTSmoothSurface::partialUndo(double fraction, const skZRT::SurfaceHandle& from, const skZRT::SurfaceHandle& to,
                                   skZRT::SurfaceHandle& result) {
    // The merged surface goes to the caller and is not stored, so the next smooth() still starts
    // from the last computed result.
    return skZRT::ConstructionUtils::mergeSurface(fraction, from, to, result);
}

}  // namespace skVek
