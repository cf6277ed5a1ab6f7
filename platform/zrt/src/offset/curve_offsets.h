#pragma once

#include <zrt/OffsetCurveCreator.h>

#include <functional>

#include "tools/Chain.h"

namespace skZRT {

/// The pieces of an offset as they are made.
struct CurveOffset {
    const OffsetCurveCreator::Settings& settings;
    std::vector<nk::Spline> pieces = {};
    Deviation deviation = {};
    /// An `ErrorCode`, or 0.
    int error = 0;
    /// Takes a point of a piece into space, stretching distances by no more than `stretch`.
    std::function<nk::Vec3(const nk::Vec3&)> inSpace = [](const nk::Vec3& point) { return point; };
    double stretch = 1;

    /// Adds the approximation of `exact`, the offset of `base` with the same parameters.
    void add(const nk::Spline& base, const std::function<nk::Vec3(double)>& exact, bool periodic);
};

/// The smooth stretches of a chain, and whether it is one that closes smoothly.
struct Stretches {
    Stretches(const Chain& chain, double gap);

    std::vector<nk::Spline> curves;
    bool closed, periodic;
};

/// The tangent, taken from inside at the end.
nk::Vec3 tangentOf(const nk::Spline& curve, double t);

void offsetInPlane(const Chain& chain, const nk::Vec3& normal, double distance, CurveOffset& offset);
void offsetOnSurface(const Chain& chain, const nk::Surface& surface, double distance, CurveOffset& offset);

}  // namespace skZRT
