/*
 * Offsets a set of surfaces in one call: the parameters are translated into settings of a creator,
 * which then does the work and receives the caller's output lists. The creator is local, so no
 * setting survives from one call to the next.
 */
#include <quillory/ZRTSurfaceOffset.h>
#include <zrt/OffsetSurfaceCreator.h>

#include "modelling/offset_settings.h"

namespace skVek {

using namespace modelling;

ZRTSurfaceOffset& ZRTSurfaceOffset::operator=(const ZRTSurfaceOffset&) = default;
ZRTSurfaceOffset& ZRTSurfaceOffset::operator=(ZRTSurfaceOffset&&) noexcept = default;

bool ZRTSurfaceOffset::computeSurfaceOffset(
    const Parameters& p, const std::vector<skVom::SurfaceData>& surfaces, std::vector<skVom::SurfaceData>* results,
    const std::vector<skVom::SeamData>& seams, std::vector<skVom::SeamData>* resultSeams,
    const std::vector<skVom::CrvRange>& ranges, std::vector<int>& codes, std::vector<bool>& withinDistance,
    std::vector<bool>& withinAngle, skLinear::Point* exact, skLinear::Point* onResult, skLinear::Point* exactAtAngle,
    skLinear::Point* onResultAtAngle, std::vector<bool>& collapsed, std::vector<nk_surface*>& failed) {
    skZRT::OffsetSurfaceCreator creator;
    creator.setOffset(p.offset);
    creator.setTrivialMethod(p.method == kTrivial);
    // Picks the fields that count. With kExplicit, degreeMode 1 and segmentMode 2, the fixed
    // degrees and maxSegments apply. kAutomatic sets no degree and uses segmentLimit; kTrivial
    // calls none of the degree or segment setters.
    const OffsetModes modes(p);
    if (modes.degree == kFixedDegree) creator.setFixDegree(p.fixedDegreeU, p.fixedDegreeV);
    if (modes.degree == kBoundingDegree) creator.setMinDegree(p.minDegree);
    if (modes.segments == kFixedSegments) creator.setFixNSegments(p.fixedSegmentsU, p.fixedSegmentsV);
    // One number serves both directions here, whereas fixed counts are given separately for U and
    // V.
    if (modes.segments == kMaxSegments) creator.setMaxNSegments(p.maxSegments, p.maxSegments);
    if (modes.segments == kSegmentLimit) creator.setLimitNSegments(p.segmentLimit, p.segmentLimit);
    // This is countDeviationTolerance for kExplicit with segmentMode 0 or 1, and
    // deviationTolerance for modes 2 and 3 and the other two methods.
    creator.setDeviationTolerance(modes.tolerance);
    creator.setShortEdgeTolerance(p.shortEdgeTolerance);
    creator.setEdgeAccuracy(p.edgeAccuracy);
    creator.setMaxAngleTolerance(p.maxAngleTolerance);
    return creator.run(&p.runValue, p.runFlagA, p.runInteger, p.runFlagB, p.runFlagC, p.runFlagD, p.runFlagE,
                       p.runFlagF, p.runFlagG, surfaces, results, seams, resultSeams, ranges, codes, withinDistance,
                       withinAngle, exact, onResult, exactAtAngle, onResultAtAngle, collapsed, failed);
}

}  // namespace skVek
