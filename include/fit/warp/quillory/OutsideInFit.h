#pragma once

#include <bendry/WarpSequence.h>
#include <nk/nkCompactSurface.h>
#include <quillory/export.h>

#include <memory>

namespace skVek {

/// Moves the control points of a surface so that it follows a warp, by least squares: first the corners, then the rest
/// of the boundary, then the inside, each with the earlier ones fixed. Poles stay single points and periodic directions
/// periodic. The surface and the warp are the caller's and must outlive the fit; the warp is used with thread index 0.
class QUILLORY_EXPORT OutsideInFit {
public:
    /// Sets all weights of a valid rational surface to 1, which changes its shape.
    ///
    /// `shapeWeight` keeps the twist of each quad of control points small, and `curveWeight` keeps each boundary
    /// control point near the chord of its neighbours. `offsetWeight` asks both for the warped original offset instead
    /// of none. A weight that is neither 0 nor the offset weight changes a net even under the identity.
    OutsideInFit(skNK::nkCompactSurface& surface, skWarp::WarpSequence& warp, double shapeWeight, double curveWeight,
                 double offsetWeight);
    OutsideInFit(const OutsideInFit&) = delete;
    OutsideInFit& operator=(const OutsideInFit&) = delete;
    ~OutsideInFit();

    /// False for an empty surface, one with a closed but not periodic direction, or one with a pole in a periodic one.
    bool isValid() const;

    /// With `tangents` the second rows of control points are fitted to the warped derivatives along the boundary, and
    /// with `mixed` their corners to the warped twists, before the inside. Both are off at first.
    void setDerivativeStages(bool tangents, bool mixed);

    /// Warps the surface as it now stands. Returns false, leaving it as it was, when it is not valid, the samples do
    /// not determine the control points, or the warp gives a point that is not finite. Without a shape weight they
    /// do not determine those of about degree 15 or more.
    bool fit();
    /// The same for the boundary. The other control points mean nothing afterwards.
    bool fitBoundaryOnly();

private:
    /// For use from a debugger: describes the surface and the boundary stage on standard output.
    void printSurfaceInfo() const;

    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace skVek
