#pragma once

// The curve that rounds a corner between two contact points: a fillet curve, or one section of a fillet surface.

#include <defn/export.h>
#include <nk/Spline.h>

namespace defn {

struct SectionShape {
    /// The continuity at both ends, 0 (the chord) to 3.
    int order = 1;
    /// A tangent arc instead; `order`, `centreRadius` and the end shapes are then ignored.
    bool circular = false;
    /// Raised to what the continuity needs: 2 `order` + 1, and 3 for an arc.
    int degree = 5;
    /// The radius of curvature in the middle; 0 for the blend that is about as long as the arc.
    double centreRadius = 0;
    /// See `BlendEnd::shape`.
    double startShape = 1, endShape = 1;
    /// An arc is given spans until it is this close to the circle. With 0 it has `arcSpans`.
    double arcTolerance = 0;
    int arcSpans = 1;
};

/// A polynomial spline over [0, 1] from `start` to `end`, which are places of curves that run the way the section
/// does, at any speed; they need derivatives up to the order. Without an `arcTolerance` the basis depends on `shape`
/// alone and the control points vary smoothly with the ends, so that sections can be skinned.
/// Not `valid()` when the ends coincide, a tangent is missing or the centre radius cannot be reached.
DEFN_EXPORT nk::Spline filletSection(const nk::CurvePoint& start, const nk::CurvePoint& end, const SectionShape& shape);

}  // namespace defn
