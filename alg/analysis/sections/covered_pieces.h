#pragma once

#include <nk/records.h>

namespace skVek::analysis {

/// Deletes each spline of the curve that runs, over its whole length, within `tolerance` of the others.
/// Two faces give such twins for an edge in the plane, and they agree only as well as each was fitted.
/// `MC_curve_remove_duplicates` will not do: it would also drop a piece that another only touches in its middle.
void removeCoveredPieces(nk_curve& curve, double tolerance);

}  // namespace skVek::analysis
