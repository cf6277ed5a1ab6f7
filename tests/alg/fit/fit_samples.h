#pragma once

#include "ScanFixture.h"
#include "near.h"

/// A least-squares position constraint of tolerance 1e-4; relative when there is an original.
inline TsurfaceConstraintPointPosition* position(const DoubleVec& value, double u, double v,
                                                 const DoubleVec& original = {}, int isExact = 0) {
    return new TsurfaceConstraintPointPosition(value, original, original.empty(), u, v, 1e-4, isExact);
}

/// The unit square as a bicubic, with the point (u, v, height) at (u, v).
inline TnubSurface flatSurface(int spans = 1, double height = 0) {
    const TnubSurface surface = fixtures::blankBicubic(spans);
    const DoubleVec places = surface.basis().uBasis().greville();
    for (int j = 0; j < places.length(); ++j)
        for (int i = 0; i < places.length(); ++i)
            surface.cvs().realPoint(i, j) = DoubleVec{places[i], places[j], height};
    return surface;
}

/// Adds `count` by `count` even constraints on (u, v, height(u, v)) for u up to `uEnd`. A relative list starts from z =
/// 0.
template <class Height>
void addHeights(TsurfaceConstraintList& list, int count, Height height, double uEnd = 1) {
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < count; ++i) {
            const double u = uEnd * i / (count - 1);
            const double v = 1.0 * j / (count - 1);
            list.addConstraint(
                position({u, v, height(u, v)}, u, v, list.isAbsolute() ? DoubleVec() : DoubleVec{u, v, 0}));
        }
    }
}
