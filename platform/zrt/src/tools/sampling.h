#pragma once

#include <nk/fitter.h>
#include <zrt/types.h>

namespace skZRT {

/// Even steps over each span, both ends of the domain included: `perSpan` of them, or more to make `leastTotal`.
std::vector<double> samplesOf(const nk::Basis& basis, int perSpan, int leastTotal = 16);
/// The grid of those samples, dense enough to determine the surface's control points.
std::vector<nk::Vec2> samplesOf(const nk::Surface& surface);
/// The middle of each non-empty span.
std::vector<double> spanMiddles(const nk::Basis& basis);

/// The parts of the sampled range in which `holds` is true. Its changes between the samples are found by bisection.
std::vector<nk::Interval> rangesWhere(const std::function<bool(double)>& holds, std::span<const double> samples);

/// Where a fit of this structure starts. `breaks` are dropped when the structure has too few spans for them.
nk::FitLayout layoutOf(const Structure& structure, nk::Interval domain, int usualDegree,
                       std::vector<double> breaks = {});

constexpr double smoothStep(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : x * x * (3 - 2 * x); }

}  // namespace skZRT
