/*
 * Fits a compact surface to its warped image, choosing the samples anew on each call of `fit`
 * before the tensor refit uses them.
 */
#include <quillory/Sampler.h>
#include <quillory/TensorFit.h>

#include "tensor_refit.h"

namespace skVek {

// Surface and warp are held by address, so both must outlive this object.
TensorFit::TensorFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double weight)
    : mSurface(&surface), mWarp(&warp), mWeight(weight) {
    surface.determineSingularities();
    warp.setNumThreads(1);
}

TensorFit::~TensorFit() = default;

void TensorFit::generateSampleSpecs() { Sampler(*mSurface).generateSampling(mUSamples, mVSamples); }

bool TensorFit::fit() {
    generateSampleSpecs();
    return refit::tensorRefit(*mSurface, *mWarp, mWeight, mUSamples, mVSamples);
}

}  // namespace skVek
