#pragma once

#include <nk/flatten.h>

namespace nk {

/// The one span that starts at `node`, unclamped. Not `valid()` when that span is empty or outside the domain.
Spline flattenSpan(const nk_spline& spline, nk_cnode* node);
Surface flattenSpan(const nk_surface& surface, nk_snode* node);

/// Overwrites the control points of a record of the same size and rationality.
void writeCvs(nk_spline& record, const Spline& spline);
void writeCvs(nk_surface& record, const Surface& surface);

}  // namespace nk
