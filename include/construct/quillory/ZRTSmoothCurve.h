#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <quillory/export.h>

namespace skVek {

class ZRTSmoothCurveImpl;

/// Smooths a curve step by step, keeping its knots and its ends. The curve that is given stays as it is.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTSmoothCurve {
public:
    explicit ZRTSmoothCurve(const skNK::NKSharedHandle<nk_spline>& curve);
    ZRTSmoothCurve(const ZRTSmoothCurve&);
    ZRTSmoothCurve(ZRTSmoothCurve&&) noexcept;
    ~ZRTSmoothCurve();

    /// Smooths the last result further, taking out unevenness and keeping fair shape: the weight 1 halves a wave a
    /// tenth of the parameter domain long, and a wave k times as long changes about k⁴ times less. So a circle shrinks
    /// by w/(w + 1e4) of its radius at the weight w: 1e-4 at 1, 0.1 % at 10, 1 % at 100, 9 % at 1000 and a half at 1e4.
    /// The exact circle of rational quarters shrinks about as much but unevenly, by 0.9 to 1.3 % at 100. A scaled or
    /// moved curve smooths to the result scaled or moved alike. False, changing nothing, without a curve or for a
    /// weight that is negative, not a number or above 1e6, where a shape that spans the domain keeps about a hundredth
    /// of its bend and rounding begins to decide the result. On a net of more than about 4000 spans rounding decides
    /// sooner: a circle of 8192 spans comes back bending unevenly by 2 % at 1e5 and by about a quarter at 1e6.
    bool smooth(double weight, bool evaluateDeviation);

    void getResult(skNK::NKSharedHandle<nk_spline>& result) const;
    /// The largest distance from the first curve, if the last step evaluated it. The points may be null.
    double getResultDeviation(skLinear::Point* initial, skLinear::Point* result) const;

    /// Sets `result` to the curve at `fraction` of the way between two with the same knots; false for any others.
    static bool partialUndo(double fraction, const skNK::NKSharedHandle<nk_spline>& from,
                            const skNK::NKSharedHandle<nk_spline>& to, skNK::NKSharedHandle<nk_spline>& result);

private:
    sk::Holder<ZRTSmoothCurveImpl> mImpl;
};

}  // namespace skVek
