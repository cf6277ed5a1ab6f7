#pragma once

// Tidying a curve of loose pieces, in place. Null, or a curve of fewer than two splines, is left alone.

#include <nk/records.h>
#include <quillory/export.h>

/// Chains the pieces from the first, always on to the free end nearest to either end of the chain, and merges those
/// that meet within `tol`. The parameters then start at 0. Not for use beside other kernel work: `NK_tol_dist2` changes
/// for a moment.
QUILLORY_EXPORT void MC_curve_join_ends(nk_curve* curve, double tol);

/// Drops each piece whose middle lies within `tol` of an earlier piece that was kept.
QUILLORY_EXPORT void MC_curve_remove_duplicates(nk_curve* curve, double tol);
