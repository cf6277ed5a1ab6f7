#include <quillory/TensorFit.h>

#include "tensor_refit.h"

namespace skVek {

TensorFit::TensorFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double weight)
    : mSurface(&surface), mWarp(&warp), mWeight(weight) {
    surface.determineSingularities();
    warp.setNumThreads(1);
}

TensorFit::~TensorFit() = default;

bool TensorFit::fit() {
    std::vector<double> uSamples, vSamples;
    return refit::tensorRefit(*mSurface, *mWarp, mWeight, uSamples, vSamples);
}

}  // namespace skVek
