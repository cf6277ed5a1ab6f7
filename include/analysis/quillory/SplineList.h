#pragma once

#include <nk/NKSharedHandle.h>

#include <list>

namespace skVek {

/// The curves of sections and projections. Operations append to such a list and never clear it.
using SplineList = std::list<skNK::NKSharedHandle<nk_spline>>;

}  // namespace skVek
