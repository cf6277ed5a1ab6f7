#pragma once

#include <bendry/WarpSequence.h>
#include <nk/nkCompactSurface.h>
#include <quillory/export.h>

namespace skVek {

/// Moves the control points of a surface so that it follows a warp, by least squares along v and then along u.
/// Degrees, knots, forms and weights stay. The surface and the warp are the caller's and must outlive the fit.
/// The edges are fitted like the rest, so a warp that is not affine can open a pole, or a seam that is not periodic.
class QUILLORY_EXPORT TensorFit {
public:
    /// `weight` pulls each control point towards its own image under the warp. Sets the warp to one thread.
    TensorFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double weight);
    TensorFit(const TensorFit&) = delete;
    TensorFit& operator=(const TensorFit&) = delete;
    ~TensorFit();

    /// Warps the surface as it now stands. Returns false, leaving it as it was, when the samples do not determine the
    /// control points or the warp gives a point that is not finite. With weight 0, the samples cannot determine an
    /// evenly knotted periodic direction of even degree with an even number of spans, nor a surface of about degree 15
    /// or more both ways.
    bool fit();

private:
    void generateSampleSpecs();

    skNK::nkCompactSurface* mSurface;
    skWarp::WarpSequence* mWarp;
    double mWeight;
    std::vector<double> mUSamples;
    std::vector<double> mVSamples;
};

}  // namespace skVek
