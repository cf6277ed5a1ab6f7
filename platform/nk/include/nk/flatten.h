#pragma once

// Between records and values. Flatten once, compute on the value, and write back.

#include <nk/Spline.h>
#include <nk/Surface.h>

namespace nk {

/// Not `valid()` for null, or for a record without a non-empty span.
NK_EXPORT Spline flatten(const nk_spline* spline);
NK_EXPORT Surface flatten(const nk_surface* surface);
/// The valid splines of a curve, in order.
NK_EXPORT std::vector<Spline> flatten(const nk_curve* curve);

NK_EXPORT Basis basisOf(const nk_spline* spline);
NK_EXPORT Basis basisOf(const nk_surface* surface, Direction direction);

/// A new record with equal knots joined, which the caller owns; null unless the value is `valid()`.
NK_EXPORT nk_spline* toRecord(const Spline& spline);
NK_EXPORT nk_surface* toRecord(const Surface& surface);
/// A new curve of these splines; null when none is `valid()`.
NK_EXPORT nk_curve* toCurve(std::span<const Spline> splines);
NK_EXPORT nk_curve* toCurve(const Spline& spline);

/// Gives a record this geometry in new nodes; it keeps its place in its ring.
/// Returns false, changing nothing, unless the value is `valid()`.
NK_EXPORT bool assign(nk_spline* record, const Spline& spline);
NK_EXPORT bool assign(nk_surface* record, const Surface& surface);

}  // namespace nk
