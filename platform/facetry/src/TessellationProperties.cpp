/*
 * Translates the tessellation settings into nk::MeshOptions, with the normal tolerance turned from
 * degrees into radians and fixed-span sampling overriding the adaptive flag.
 */
#include <facetry/TessellationProperties.h>
#include <nk/tessellate.h>

namespace skTess {

nk::MeshOptions TessellationProperties::meshOptions() const {
    return {.chordTolerance = mChordalDeviation,
            .angleTolerance = mNormalTolerance * nk::kPi / 180,
            .maxEdgeLength = mMaxChordLength,
            .minDivisions = mMinSubdivisions,
            .maxSpanDivisions = mMaxSpanSubdivisions,
            .adaptive = mAdaptive && mSampleType != kFixedSpanSampling};
}

}  // namespace skTess
