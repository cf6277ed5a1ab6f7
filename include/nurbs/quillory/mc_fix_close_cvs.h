#pragma once

#include <nk/records.h>
#include <quillory/export.h>

/// Mends each span as `TR_adjustBadSpline` and `TR_fixBadCurve` do. Returns `spline` itself when nothing needed it,
/// null when no span is left, and otherwise a new spline for the caller to own; `spline` keeps its shape.
QUILLORY_EXPORT nk_spline* MC_fix_close_cvs(nk_spline* spline);

/// The same in place for every piece. A piece of which nothing is left is removed.
QUILLORY_EXPORT void MC_curve_fix_close_cvs(nk_curve* curve);
