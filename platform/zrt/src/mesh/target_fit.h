#pragma once

#include <nk/Surface.h>

#include <functional>
#include <optional>

namespace skZRT {

/// Where the point at `uv` is to go.
struct Target {
    nk::Vec2 uv;
    nk::Vec3 point;
};

struct TargetFit {
    /// The targets for a surface that has the shape and parameters of the start, and perhaps more knots.
    std::function<std::vector<Target>(const nk::Surface&)> targetsFor;
    /// The weight of the bending energy against the mean squared misfit, as in smoothing (`smoothing.h`). Spans are
    /// only ever added without it.
    double smoothing = 0;
    /// It is the displacement that is kept smooth, and not the shape.
    bool ofDisplacement = false;
};

/// `start` moved to the targets by least squares. Without smoothing its spans are halved while the largest error misses
/// half the fitting tolerance and halving lowers it, up to 32 spans in a direction and two targets for each control
/// point that they bear on. The others go on as the surface bends least. Nothing without enough targets.
std::optional<nk::Surface> fitToTargets(nk::Surface start, const TargetFit& fit);

}  // namespace skZRT
