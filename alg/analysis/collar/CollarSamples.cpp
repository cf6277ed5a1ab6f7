/*
 * Builds a spine from collar points, vertex for sample, so that a span found on it also indexes
 * the two samples to blend.
 */
#include "CollarSamples.h"

namespace skVek::collar {

CollarSamples::CollarSamples(CollarPoints points) : mSamples(std::move(points)) {
    std::vector<skLinear::Point> vertices;
    for (const auto& sample : mSamples) vertices.push_back(sample.point);
    mSpine.initializeArcLength(static_cast<int>(vertices.size()), vertices.data());
}

CollarSample CollarSamples::frameAt(double u) const {
    const int span = mSpine.findSpan(u * length());
    const double t = mSpine.fractionOfSpan(span, u * length());
    const auto& from = mSamples[span];
    const auto& to = mSamples[span + 1];
    const skLinear::Normal side = lerp(from.side, to.side, t);
    // The double cross product strips the blended normal of its part along side.
    return {lerp(from.point, to.point, t), side, cross(cross(side, lerp(from.normal, to.normal, t)), side)};
}

}  // namespace skVek::collar
