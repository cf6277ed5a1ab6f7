#pragma once

#include "intersect/surfaces/SurfacePair.h"

namespace nk::ssi {

/// The middles of two nearly flat pieces that may meet.
struct Seed {
    UvPair uv;
    bool parallel;  ///< The pieces may touch without crossing.
};

/// Subdivides both surfaces, which need positive weights.
std::vector<Seed> seedsOf(const SurfacePair& pair);

}  // namespace nk::ssi
