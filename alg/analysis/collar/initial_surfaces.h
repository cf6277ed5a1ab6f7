#pragma once

// The surfaces that the warp carries onto the mesh. `parameters` ascend from 0 and are where knot intervals start.

#include <nk/nkCompactSurface.h>

namespace skVek::collar {

/// The unit square, with `spans` even spans between each two parameters.
skNK::nkCompactSurface openInitialSurface(int degree, int spans, const std::vector<double>& parameters);

/// A periodic tube about z of height 1, with at least `spans` spans after each parameter.
skNK::nkCompactSurface closedInitialSurface(int degree, int spans, const std::vector<double>& parameters);

}  // namespace skVek::collar
