/*
 * Hands surfaces and curves to the modelling tests as shared records and measures results by their
 * largest deviation over a grid of samples, so that one bound checks a whole shape.
 */
#pragma once

#include <nk/NKSharedHandle.h>
#include <nk/closest.h>
#include <nk/primitives.h>
#include <nk/queries.h>
#include <nk/reshape.h>

#include "NurbsFixtures.h"

namespace fixtures {

using SplineHandle = skNK::NKSharedHandle<nk_spline>;
using SurfaceHandle = skNK::NKSharedHandle<nk_surface>;

inline SplineHandle shared(const nk::Spline& spline) { return SplineHandle(nk::toRecord(spline)); }
inline SurfaceHandle shared(const nk::Surface& surface) { return SurfaceHandle(nk::toRecord(surface)); }

/// The largest magnitude of `measure` over evenly spaced points.
template <class Measure>
double largest(const nk::Spline& curve, Measure measure) {
    // Takes 98 points, both ends included. The sign of `measure` is lost.
    double worst = 0;
    for (int i = 0; i <= 97; ++i) worst = std::max(worst, std::abs(measure(curve.point(curve.domain().at(i / 97.0)))));
    return worst;
}

template <class Measure>
double largest(const SurfaceHandle& handle, Measure measure) {
    const nk::Surface surface = nk::flatten(handle.get());
    // A missing result counts as infinitely far off, so a test against an upper bound fails
    // instead of passing on nothing.
    if (!surface.valid()) return nk::kInfinity;
    double worst = 0;
    // Goes over 14 curves of constant v, with 98 points on each.
    for (int j = 0; j <= 13; ++j)
        worst =
            std::max(worst, largest(nk::isocurve(surface, nk::Direction::V, surface.domain().v.at(j / 13.0)), measure));
    return worst;
}

inline double distanceOf(const nk::Spline& curve, const SurfaceHandle& surface) {
    const nk::SurfaceProjector projector(nk::flatten(surface.get()));
    return largest(curve, [&](const nk::Vec3& point) { return projector.closest(point).distance; });
}

// u and v are fractions of the domain, not raw parameters.
inline nk::Vec3 pointOn(const SurfaceHandle& handle, double u, double v) {
    const nk::Surface surface = nk::flatten(handle.get());
    return surface.point(surface.domain().at(u, v));
}

}  // namespace fixtures
