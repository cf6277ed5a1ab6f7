#pragma once

#include "store/Cuts.h"

namespace morphels {

/// The chords, in order, that together with existing edges lead from one vertex to another under the segment between
/// them on the screen. Nothing when there is no such way. `projection` is 16 doubles that multiply a row vector.
std::optional<std::vector<Chord>> planCut(const Mesh& mesh, Index from, Index to, const double* projection);

}  // namespace morphels
