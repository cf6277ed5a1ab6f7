#pragma once

// Surfaces over any knots, for the tests of knot edits and rays.

#include "NurbsFixtures.h"

#include <nk/nodes.h>
#include <nk/primitives.h>
#include <nk/reshape.h>

namespace fixtures {

using SurfaceRecord = nk::Owned<nk_surface>;

/// An irregular rational net; a direction whose knots are periodic gets the periodic form and overlap.
inline nk::Surface bumpy(const nk::Basis& u, const nk::Basis& v = nk::Basis::uniform(2, 2, {0, 1})) {
    const auto isPeriodic = [](const nk::Basis& basis) { return !basis.isClamped() && basis.isPeriodic(); };
    std::vector<nk::Vec3> points;
    std::vector<double> weights;
    for (int row = 0; row < v.count(); ++row)
        for (int column = 0; column < u.count(); ++column) {
            const int i = isPeriodic(u) ? column % u.spans() : column;
            const int j = isPeriodic(v) ? row % v.spans() : row;
            points.push_back({i + 0.3 * std::sin(j), j + 0.2 * std::cos(3 * i), std::sin(i * i + 2 * j)});
            weights.push_back(1 + 0.1 * std::sin(5 * i + j));
        }
    nk::Surface surface(u, v, points, weights);
    surface.formU = isPeriodic(u) ? NK_PERIODIC : NK_OPEN;
    surface.formV = isPeriodic(v) ? NK_PERIODIC : NK_OPEN;
    return surface;
}

inline nk::Basis periodic(int degree, const std::vector<double>& period) { return nk::Basis::periodic(degree, period); }

/// z = x^2 + y^2 over [-1, 1]^2 as one patch on the unit square.
inline nk::Surface bowl(int degree = 2) {
    nk::Surface surface(nk::Basis::bezier(2), nk::Basis::bezier(2), 3);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            surface.setCv(i, j, {i - 1.0, j - 1.0, (i == 1 ? -1.0 : 1.0) + (j == 1 ? -1.0 : 1.0)});
    return nk::elevated(nk::elevated(surface, nk::Direction::U, degree), nk::Direction::V, degree);
}

/// The largest distance between points at the same fractions of the two domains.
inline double shapeGap(const nk_surface* actual, const nk::Surface& expected) {
    const nk::Surface flat = nk::flatten(actual);
    if (!flat.valid()) return nk::kInfinity;
    double largest = 0;
    for (int i = 0; i <= 37; ++i)
        for (int j = 0; j <= 23; ++j) {
            const double gap = distance(flat.point(flat.domain().at(i / 37.0, j / 23.0)),
                                        expected.point(expected.domain().at(i / 37.0, j / 23.0)));
            largest = std::isnan(gap) ? nk::kInfinity : std::max(largest, gap);
        }
    return largest;
}

}  // namespace fixtures
