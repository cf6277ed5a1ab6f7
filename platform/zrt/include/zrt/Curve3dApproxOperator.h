#pragma once

#include <nk/NKSharedHandle.h>
#include <zrt/export.h>

namespace skZRT {

struct ZRT_EXPORT Curve3dApproxOperator {
    /// Sets `output` to the cubic of exactly `spans` equal spans over [0, 1] that lies nearest, by least squares, to
    /// the input taken at even speed. An open input gives a clamped spline through its ends, a closed one a periodic
    /// spline, which needs three spans. `output` is empty on failure, as for an input without length.
    static void createUniformCubicSpline(const skNK::NKSharedHandle<nk_spline>& input,
                                         skNK::NKSharedHandle<nk_spline>& output, int spans);
};

}  // namespace skZRT
