#pragma once

#include "contour/ScalarPatch.h"

namespace nk::contour {

/// A line of constant parameter.
struct IsoLine {
    Direction fixed;
    double value;
    Interval range;
};

/// A stretch of the zero set of `cell` that has one point for each value of the parameter `along`.
struct Arc {
    ScalarPatch cell;
    Direction along;
    /// Parameters, in the order that keeps positive values on the left.
    double start, end;

    /// The point at which the parameter `along` is `value`.
    Vec2 pointAt(double value) const;
    /// The direction of travel at a point of the arc, of any length; zero where branches cross.
    Vec2 directionAt(Vec2 point) const;
};

struct Precision {
    /// Values within this of zero along a whole line or curve count as zero.
    double contact;
    /// The rounding error of the coefficients.
    double noise;
    /// Where branches cross, a gap of this fraction of the patch may remain.
    double gap;
};

struct ZeroSet {
    std::vector<IsoLine> lines;
    std::vector<Arc> arcs;
};

/// Adds the curves on which `patch` vanishes. False when it is too flat about zero to tell.
bool findZeros(const ScalarPatch& patch, const Precision& precision, ZeroSet& zeros);

}  // namespace nk::contour
