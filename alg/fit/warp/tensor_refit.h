#pragma once

#include <bendry/WarpSequence.h>
#include <nk/nkCompactSurface.h>

namespace skVek::refit {

/// Fits each isoparametric curve through the u samples to its warped points at the v samples, then each row of control
/// points to those of the curves. Both stages pull the points they find towards the warped originals with `weight`.
/// The surface changes only on success, and there is none without samples.
bool tensorRefit(skNK::nkCompactSurface& surface, const skWarp::WarpSequence& warp, double weight,
                 const std::vector<double>& uSamples, const std::vector<double>& vSamples);

}  // namespace skVek::refit
