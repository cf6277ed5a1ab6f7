#pragma once

#include <defn/edge_records.h>
#include <quillory/export.h>

#include <vector>

namespace skVek {

/// Offsets surfaces along their normals, each on its own. An offset keeps the parameters, and so any trimming.
class QUILLORY_EXPORT ZRTSurfaceOffset {
public:
    /// The run values, the short-edge tolerance and the edge accuracy have no effect.
    struct Parameters {
        double offset = 0;
        /// 0 meets `deviationTolerance` within `segmentLimit` spans or fails, 1 only moves the control points, 2
        /// follows the two modes below, and 3 leaves everything to the operation.
        std::int32_t method = 0;
        /// 0 free, 1 fixed, 2 at least `minDegree`.
        std::int32_t degreeMode = 0;
        std::int32_t fixedDegreeU = 0, fixedDegreeV = 0, minDegree = 0;
        /// 0 free, 1 fixed, 2 at most `maxSegments` whatever the deviation, 3 failing beyond `segmentLimit`.
        std::int32_t segmentMode = 0;
        std::int32_t fixedSegmentsU = 0, fixedSegmentsV = 0, maxSegments = 0, segmentLimit = 0;
        double shortEdgeTolerance = 0.001;
        double deviationTolerance = 0.001;
        bool edgeAccuracy = false;
        bool runFlagB = false, runFlagC = false, runFlagD = false, runFlagA = false;
        std::int32_t runInteger = 0;
        bool runFlagE = false, runFlagF = false, runFlagG = false;
        double runValue = 0;
        /// In degrees; it only decides `withinAngle`. 0 accepts any angle.
        double maxAngleTolerance = 0;
        /// Stands in for `deviationTolerance` with method 2 and segment mode 0 or 1.
        double countDeviationTolerance = 0.001;
    };

    ZRTSurfaceOffset& operator=(const ZRTSurfaceOffset&);
    ZRTSurfaceOffset& operator=(ZRTSurfaceOffset&&) noexcept;

    /// True when there are surfaces and each has an offset. Any pointer may be null, and `ranges` has no effect.
    ///
    /// `results`, `codes` and the three vectors of flags are replaced by an entry for each surface. The codes are 0
    /// done, 1 no surface or one without a normal somewhere (shrunk to a point, say), 2 folded over by an offset beyond
    /// a radius of curvature, and 3 tolerance missed. `resultSeams` becomes a copy of `seams`. The points are those of
    /// the largest deviation in distance and in angle. `failed` becomes the caller's own surfaces that have no offset.
    static bool computeSurfaceOffset(const Parameters& p, const std::vector<skVom::SurfaceData>& surfaces,
                                     std::vector<skVom::SurfaceData>* results,
                                     const std::vector<skVom::SeamData>& seams,
                                     std::vector<skVom::SeamData>* resultSeams,
                                     const std::vector<skVom::CrvRange>& ranges, std::vector<int>& codes,
                                     std::vector<bool>& withinDistance, std::vector<bool>& withinAngle,
                                     skLinear::Point* exact, skLinear::Point* onResult, skLinear::Point* exactAtAngle,
                                     skLinear::Point* onResultAtAngle, std::vector<bool>& collapsed,
                                     std::vector<nk_surface*>& failed);
};

}  // namespace skVek
