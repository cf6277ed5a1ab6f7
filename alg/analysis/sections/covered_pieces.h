#pragma once

#include <nk/records.h>

namespace skVek::analysis {

/// Takes out of each spline of the curve the stretches that run within `tolerance` of the others, so that one copy
/// stays. Two faces give such twins for an edge in the plane. They agree only as well as each was fitted, and need not
/// end at the same places. `MC_curve_remove_duplicates` will not do: it would also drop a piece that another only
/// touches in its middle.
void removeCoveredPieces(nk_curve& curve, double tolerance);

}  // namespace skVek::analysis
