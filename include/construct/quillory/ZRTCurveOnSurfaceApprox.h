#pragma once

#include <nk/records.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

#include <cstdint>

namespace skVek {

/// Fits one spline in space to a chain of curves that lie on surfaces.
class QUILLORY_EXPORT ZRTCurveOnSurfaceApprox {
public:
    /// The divisions, iterations, compensation, smoothing factor and short-edge tolerance have no effect.
    struct Parameters {
        /// 0 free, 1 fixed, 2 the lowest up to `maxDegree` that meets the tolerance.
        std::int32_t degreeMode = 0;
        std::int32_t fixedDegree = 0, maxDegree = 0;
        /// 1 fixed, and 2 at most `maxSegments`, whatever the deviation; 0 and 3 meet the tolerance or fail.
        std::int32_t segmentMode = 0;
        std::int32_t fixedSegments = 0, maxSegments = 0;
        std::int32_t divisions = 0, iterations = 0;
        bool compensation = false;
        /// What the parameter keeps pace with: 0 the curves' own, 1 length, 2 length and bending, 3 length in (u, v).
        std::int32_t discretisationMethod = 0;
        double smoothingFactor = 0;
        double shortEdgeTolerance = 0.001;
        double deviationTolerance = 0.001;
    };

    ZRTCurveOnSurfaceApprox& operator=(const ZRTCurveOnSurfaceApprox&);
    ZRTCurveOnSurfaceApprox& operator=(ZRTCurveOnSurfaceApprox&&) noexcept;

    /// Each curve lies in the (u, v) of its own surface, or all in that of one. On success a new spline, which the
    /// caller owns, is appended to `result`, and the points are where the deviation is largest.
    static bool compute(const sk::list<nk_spline*>& curves, const sk::list<nk_surface*>& surfaces, const Parameters& p,
                        sk::list<nk_spline*>& result, skLinear::Point& onCurves, skLinear::Point& onResult);
};

}  // namespace skVek
