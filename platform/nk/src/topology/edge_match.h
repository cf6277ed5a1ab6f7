#pragma once

// Whether two edges run along each other in space.

#include <optional>

#include "edge_image.h"
#include "point_index.h"

namespace nk {

/// Ends that were each matched a tolerance away may lie this many tolerances apart.
inline constexpr double kSlack = 3;

/// How near two edges must be to match.
struct Reach {
    double sideways;
    double atEnds;
    /// A short edge must be matched more closely than it is long: within this share of its length.
    double share;
};

struct Match {
    double gap;
    bool sameWay;
    /// The parameters of two points that face each other, well away from the ends.
    Vec2 firstUv, secondUv;
};

/// Nothing unless the two are within reach all along.
std::optional<Match> match(const EdgeImage& a, const EdgeImage& b, const Reach& reach);

/// Halfway between the ends. Edges that match have their centres within reach.
inline Vec3 centreOf(const EdgeImage& image) { return lerp(image.start().point, image.end().point, 0.5); }

/// The parameters, ascending, at which one of the `guests` that runs along `host`, within `reach`, ends.
/// `ends` has the start of guest k as number 2k and its end as 2k + 1.
std::vector<double> junctionsOn(const EdgeImage& host, std::span<const EdgeImage* const> guests, const PointIndex& ends,
                                double reach, double tolerance);

}  // namespace nk
