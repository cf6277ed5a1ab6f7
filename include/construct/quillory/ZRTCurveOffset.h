#pragma once

#include <nk/records.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

#include <cstdint>

namespace skVek {

/// Offsets curves to their left, seen from the side that the normal points to. Curves that follow one another are
/// offset as one chain, which gives a curve for each smooth stretch and for what closes each outer corner.
class QUILLORY_EXPORT ZRTCurveOffset {
public:
    using Curves = sk::list<nk_spline*>;

    /// The run values, the short-edge tolerance and the angle tolerance have no effect.
    struct Parameters {
        static constexpr std::int32_t kAveragePlane = 7;

        double offset = 0;
        /// With `kAveragePlane`, or a zero `normal`, the normal is that of the curves, on the side of `normal`.
        std::int32_t planeMode = 0;
        skLinear::Vector normal = skLinear::Vector::z;
        /// Drops what lies nearer to the curves than the offset.
        bool loopCutting = false;
        /// An outer corner is closed by a line (`blendContinuity` 0) or an arc, and not by the two tangents.
        bool noExtrapolation = false;
        std::int32_t blendContinuity = 1;
        /// An offset on a surface ends at its border.
        bool clipping = false;
        /// 0 meets `deviationTolerance` within `segmentLimit` spans or fails, 1 only moves the control points, 2
        /// follows the two modes below, and 3 leaves everything to the operation. Wherever no count or limit is given,
        /// or it is 0, a curve may have up to 256 spans and the offset fails beyond.
        std::int32_t method = 0;
        /// Loop cutting for the chains that have corners.
        bool tailCutting = false;
        bool runFlagB = false;
        /// 0 free, 1 fixed, 2 at least `minDegree`.
        std::int32_t degreeMode = 0;
        std::int32_t fixedDegree = 0, minDegree = 0;
        /// 0 free but failing beyond 256 spans, 1 fixed, 2 at most `maxSegments` whatever the deviation, 3 failing
        /// beyond `segmentLimit`.
        std::int32_t segmentMode = 0;
        std::int32_t fixedSegments = 0, maxSegments = 0, segmentLimit = 0;
        double shortEdgeTolerance = 0.001;
        double deviationTolerance = 0.001;
        bool runFlagA = false;
        std::int32_t runInteger = 0;
        double runValue = 0;
        double maxAngleTolerance = 0;
        /// Stands in for `deviationTolerance` with method 2 and segment mode 0 or 1.
        double countDeviationTolerance = 0.001;
    };

    ZRTCurveOffset& operator=(const ZRTCurveOffset&);
    ZRTCurveOffset& operator=(ZRTCurveOffset&&) noexcept;

    /// The unit normal of the plane nearest to the curves, on the side of `reference`. For curves within `tolerance`
    /// of a line it is the part of `reference` across that line. False when there is none.
    static bool computeAveragePlaneNormal(const Curves& curves, double tolerance, const skLinear::Vector& reference,
                                          skLinear::Vector& normal);

    /// Appends new splines, which the caller owns, to `result`. `flip` offsets to the right; `normal` becomes the one
    /// used, and the two points are where the deviation is largest. A failure appends a code instead: 1 no curve,
    /// 2 no direction, 3 tolerance missed within the spans allowed (256 where neither a count nor a limit says
    /// otherwise), 4 nothing left.
    static bool computeCurveOffset(const Curves& curves, const Parameters& p, bool flip, Curves& result,
                                   skLinear::Vector& normal, skLinear::Point& exact, skLinear::Point& onResult,
                                   sk::vector<int>& codes);
    /// The same along the geodesics of `surface`, in whose (u, v) the curves and the results lie. Outer corners are
    /// always round, and `resultSurface` is left alone.
    static bool computeCurveOnSurfaceOffset(const Curves& curves, const nk_surface* surface, const Parameters& p,
                                            bool flip, Curves& result, nk_surface*& resultSurface,
                                            skLinear::Point& exact, skLinear::Point& onResult, sk::vector<int>& codes);
};

}  // namespace skVek
