#pragma once

// What a host says about each edge or surface of a surface-modelling operation.

#include <nk/NKSharedHandle.h>
#include <plinth/Range.h>

#include <cstdint>

namespace skVom {

/// One edge of a hole to be filled.
struct EdgeData {
    /// With the surface that the edge lies on: 0 position, 1 tangent plane, 2 curvature. A free curve has 0.
    std::int32_t continuity = 1;

    bool operator==(const EdgeData&) const = default;
};

/// How one side of a surface is aligned to its target.
struct SurfaceAlignEdgeData {
    /// The surface leaves the target on the opposite side to the one it lies on now.
    bool invert = false;
    /// 0 position, 1 tangent plane, 2 curvature, 3 change of curvature. A free curve has 0.
    std::int32_t continuity = 1;
    /// The stretch of the target that is used, as fractions of its length.
    double limitStart = 0, limitEnd = 1;
    /// The side covers only the part of that stretch which lies opposite it.
    bool partial = false;
    /// Spans may be added along the side to meet the tolerance.
    bool adapt = true;
    /// Control points that are needed come from a higher degree rather than from more spans.
    bool raiseDegree = false;
    /// Factors of the first derivative across the side, and of the tangential part of the second and third.
    double scaleFactorG1 = 1, scaleFactorG2 = 1, scaleFactorG3 = 1;
};

struct SurfaceData {
    skNK::NKSharedHandle<nk_surface> surface;
    /// The outside is opposite to Su x Sv.
    bool reversed = false;
};

/// Two surfaces of a list that meet, each with the `nk_side` along which it does.
struct SeamData {
    std::int32_t surfaces[2] = {-1, -1};
    std::int32_t sides[2] = {0, 0};
};

/// A part of a curve.
struct CrvRange {
    skNK::NKSharedHandle<nk_spline> curve;
    skLinear::Range1d range;
};

}  // namespace skVom
