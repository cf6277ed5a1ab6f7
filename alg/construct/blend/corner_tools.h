#pragma once

// What the steps of the corner blend share.

#include <nk/Vec.h>
#include <quillory/CornerBlend.h>

namespace skVek::corner {

using SplineHandle = skNK::NKSharedHandle<nk_spline>;
using SurfaceHandle = skNK::NKSharedHandle<nk_surface>;
using Curves = std::vector<skNK::NKSharedHandle<nk_curve>>;

inline constexpr double kBladeMargin = 0.1;

/// The parameter that is constant on an edge of this direction.
constexpr nk::Direction fixedOn(int direction) { return direction == 0 ? nk::Direction::U : nk::Direction::V; }
constexpr nk::Direction runningOn(int direction) { return other(fixedOn(direction)); }

/// Empty for an empty surface.
SplineHandle edgeOf(const SurfaceHandle& surface, int direction, int end);

/// The ruled surface between two moved copies of a curve.
SurfaceHandle ruledBetween(const nk_spline* curve, const skLinear::Vector& from, const skLinear::Vector& to);
/// The ruled surface that reaches as far as `offset` to both sides of a curve, and beyond its ends by the fraction
/// `margin` of its range.
SurfaceHandle bladeThrough(const nk_spline* curve, const skLinear::Vector& offset, double margin = kBladeMargin);

/// The intersection of two surfaces; empty when it failed.
struct Cut {
    Cut(const nk_surface* first, const nk_surface* second, double tolerance);

    bool empty() const { return inSpace.empty(); }

    Curves inSpace, onFirst, onSecond;
};

}  // namespace skVek::corner
