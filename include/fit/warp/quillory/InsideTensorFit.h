#pragma once

#include <bendry/WarpSequence.h>
#include <nk/nkCompactSurface.h>
#include <quillory/export.h>

namespace skVek {

/// A `TensorFit` whose boundary control points come from an `OutsideInFit`, so that surfaces that share an edge still
/// do afterwards. The surface and the warp are the caller's and must outlive the fit.
class QUILLORY_EXPORT InsideTensorFit {
public:
    /// Sets the warp to one thread and fits the boundary of a copy of the surface with the three weights of
    /// `OutsideInFit`. The first is also the weight of the tensor fit.
    InsideTensorFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double firstWeight,
                    double secondWeight, double thirdWeight);
    InsideTensorFit(const InsideTensorFit&) = delete;
    InsideTensorFit& operator=(const InsideTensorFit&) = delete;
    ~InsideTensorFit();

    /// As `TensorFit::fit`. The boundary is then the one fitted at construction, unless that fit failed.
    /// A rational surface keeps its weights, although its boundary was fitted as if they were 1.
    bool fit();

private:
    /// For use from a debugger: describes the surface and the samples of the last fit on standard output.
    void printSurfaceInfo() const;
    void generateSampleSpecs();
    void fitBoundaryCVs(double curveWeight, double offsetWeight);
    void overrideBoundaryCVs();

    skNK::nkCompactSurface* mSurface;
    skWarp::WarpSequence* mWarp;
    double mWeight;
    std::vector<double> mUSamples;
    std::vector<double> mVSamples;
    int mPoleU = 0;
    int mPoleV = 0;
    skNK::nkCompactSurface mBoundaryCopy;
    bool mBoundaryFitted = false;
};

}  // namespace skVek
