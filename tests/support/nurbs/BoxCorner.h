#pragma once

#include <nk/primitives.h>

#include <array>

namespace fixtures {

/// The rounded edges at the corner of the block x > 0, y > 0, z < 0, each 20 long: the rounds along x and along y, the
/// upright one of radius 6 up to the height `centralTop`, and the top z = 0.
inline std::array<nk::Surface, 4> boxCorner(double radiusA = 2, double radiusB = 2, double centralTop = 0) {
    using namespace nk;
    return {extruded(arc({0, radiusA, -radiusA}, {0, 0, radiusA}, {0, -radiusA, 0}, kPi / 2), {20, 0, 0}),
            extruded(arc({radiusB, 0, -radiusB}, {0, 0, radiusB}, {-radiusB, 0, 0}, kPi / 2), {0, 20, 0}),
            extruded(arc({6, 6, -20}, {0, -6, 0}, {-6, 0, 0}, kPi / 2), {0, 0, 20 + centralTop}),
            extruded(line({-5, -5, 0}, {25, -5, 0}), {0, 30, 0})};
}

}  // namespace fixtures
