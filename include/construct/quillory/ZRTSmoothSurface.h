#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

class ZRTSmoothSurfaceImpl;

/// Smooths a surface step by step, keeping its knots. The surface that is given stays as it is.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTSmoothSurface {
public:
    explicit ZRTSmoothSurface(const skNK::NKSharedHandle<nk_surface>& surface);
    ZRTSmoothSurface(const ZRTSmoothSurface&);
    ZRTSmoothSurface(ZRTSmoothSurface&&) noexcept;
    ~ZRTSmoothSurface();

    /// Smooths the last result further, taking out unevenness and keeping fair shape: the weight 1 halves a wave a
    /// tenth of the parameter domain long in its direction, and a wave k times as long changes about k⁴ times less. So
    /// a sphere keeps its radius to about a thousandth up to the weight 1 (2e-3 on a net of 64 x 64 spans), and moves
    /// by up to about 0.7 % at 10, 2.5 % at 100, 15 % at 1000 and nearly two thirds at 1e4. A scaled or moved surface
    /// smooths to the result scaled or moved alike. `borderInfluence`, from 0 to 1, is the share of the way to the
    /// middle over which the smoothing fades in. False, changing nothing, without a surface, for an influence outside 0
    /// to 1 or for a weight that is negative, not a number or above 1e6, where a shape that spans the domain keeps
    /// about a hundredth of its bend and rounding begins to decide the result.
    bool smooth(double weightU, double weightV, bool preserveBorder, double borderInfluence, bool evaluateDeviation);
    /// Does the last step again, from where it started, with another influence; false, changing nothing, for an
    /// influence outside 0 to 1.
    bool modifyEdgeInfluence(double borderInfluence);

    void getResult(skNK::NKSharedHandle<nk_surface>& result) const;
    /// The largest distance from the first surface, if the last step evaluated it. The points may be null.
    double getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const;

    /// Sets `result` to the surface at `fraction` of the way between two with the same knots; false for any others.
    static bool partialUndo(double fraction, const skNK::NKSharedHandle<nk_surface>& from,
                            const skNK::NKSharedHandle<nk_surface>& to, skNK::NKSharedHandle<nk_surface>& result);

private:
    sk::Holder<ZRTSmoothSurfaceImpl> mImpl;
};

}  // namespace skVek
