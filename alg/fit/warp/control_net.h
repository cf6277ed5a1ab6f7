#pragma once

// What the refits read and write of a compact surface.

#include "NormalEquations.h"

#include <bendry/WarpSequence.h>
#include <nk/nkCompactSurface.h>

namespace skVek::refit {

/// One parameter direction of a valid surface.
struct Axis {
    Axis(const skNK::nkCompactSurface& surface, nk::Direction direction);

    /// The number of control points, with and without those that a periodic direction repeats.
    int stored() const { return basis.count(); }
    int distinct() const { return periodic ? basis.spans() : basis.count(); }
    /// The distinct control point that `index` stands for. In a periodic direction it may be -1.
    int wrap(int index) const { return periodic ? (index + distinct()) % distinct() : index; }
    /// Whether `index` lies `depth` steps from an end. A periodic direction has no ends.
    bool isInRing(int index, int depth) const { return !periodic && (index == depth || index == stored() - 1 - depth); }
    bool isEnd(double t) const { return !periodic && (t == basis.domain().lo || t == basis.domain().hi); }

    /// The basis functions at `t`, or one of their derivatives, by distinct control point.
    Combination functionsAt(double t, int derivative = 0) const;

    const nk::Basis& basis;
    bool periodic;
};

inline skLinear::Point warped(const skWarp::WarpSequence& warp, skLinear::Point point) {
    warp.evaluate(point, 0);
    return point;
}

skLinear::Point cvOf(const skNK::nkCompactSurface& surface, int i, int j);
/// Keeps the weight.
void setCv(skNK::nkCompactSurface& surface, int i, int j, const skLinear::Point& point);

/// The opening lines of a dump on standard output: knots, domains, forms and the given pole masks.
void printKnotsAndForms(const skNK::nkCompactSurface& surface, int poleU, int poleV);
/// Its lines on rationality, degrees, spans and the given numbers of control points.
void printSizes(const skNK::nkCompactSurface& surface, int countU, int countV);

}  // namespace skVek::refit
