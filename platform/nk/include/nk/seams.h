#pragma once

#include <nk/Surface.h>

namespace nk {

/// The valid surface with the periodic form in each direction whose two sides coincide, and the open form in any
/// other, so that a march runs on over a seam.
NK_EXPORT Surface wrappedAtSeams(Surface surface);

}  // namespace nk
