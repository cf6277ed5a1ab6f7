/*
 * Refits a surface to its warped shape, then puts a separately fitted boundary over the result.
 * The constructor fits that boundary on a copy, before fit() changes the surface itself. fit()
 * then samples, refits the whole net and copies in the outermost control points.
 */
#include <quillory/InsideTensorFit.h>
#include <quillory/OutsideInFit.h>
#include <quillory/Sampler.h>

#include <iostream>

#include "control_net.h"
#include "tensor_refit.h"

namespace skVek {

// Only pointers to the surface and the warp are kept, so both must outlive this object. The warp
// stays set to one thread afterwards.
InsideTensorFit::InsideTensorFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double firstWeight,
                                 double secondWeight, double thirdWeight)
    : mSurface(&surface), mWarp(&warp), mWeight(firstWeight), mBoundaryCopy(surface) {
    surface.determineSingularities();
    mPoleU = surface.m_poleu;
    mPoleV = surface.m_polev;
    warp.setNumThreads(1);
    fitBoundaryCVs(secondWeight, thirdWeight);
}

InsideTensorFit::~InsideTensorFit() = default;

void InsideTensorFit::fitBoundaryCVs(double curveWeight, double offsetWeight) {
    // A failure is not reported here; fit() then keeps the boundary of its own refit.
    mBoundaryFitted = OutsideInFit(mBoundaryCopy, *mWarp, mWeight, curveWeight, offsetWeight).fitBoundaryOnly();
}

void InsideTensorFit::generateSampleSpecs() { Sampler(*mSurface).generateSampling(mUSamples, mVSamples); }

bool InsideTensorFit::fit() {
    generateSampleSpecs();
    if (!refit::tensorRefit(*mSurface, *mWarp, mWeight, mUSamples, mVSamples)) return false;
    if (mBoundaryFitted) overrideBoundaryCVs();
    return true;
}

void InsideTensorFit::overrideBoundaryCVs() {
    const refit::Axis u(*mSurface, nk::Direction::U);
    const refit::Axis v(*mSurface, nk::Direction::V);
    // Indices are shared with the copy, so both nets must keep the same size.
    for (int j = 0; j < v.stored(); ++j)
        for (int i = 0; i < u.stored(); ++i)
            if (u.isInRing(i, 0) || v.isInRing(j, 0)) refit::setCv(*mSurface, i, j, refit::cvOf(mBoundaryCopy, i, j));
    mSurface->modified();
}

void InsideTensorFit::printSurfaceInfo() const {
    const auto count = [&](nk::Direction direction) {
        // An invalid surface is counted as 0, without building an Axis on it.
        return mSurface->valid() ? refit::Axis(*mSurface, direction).distinct() : 0;
    };
    refit::printKnotsAndForms(*mSurface, mPoleU, mPoleV);
    refit::printSizes(*mSurface, count(nk::Direction::U), count(nk::Direction::V));
    std::cout << "num uSamples=" << mUSamples.size() << std::endl;
    std::cout << "num vSamples=" << mVSamples.size() << std::endl;
}

}  // namespace skVek
