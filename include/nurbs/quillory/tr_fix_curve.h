#pragma once

// Repairs of the curves that trimming leaves behind.

#include <nk/records.h>
#include <quillory/export.h>

/// Where the two control points at an end coincide, moves the inner one by `NK_tol_dist` towards the next distinct
/// one, so that the end has a tangent. Returns 1 when a point moved; never below degree 2.
QUILLORY_EXPORT int TR_adjustBadSpline(nk_spline* spline);

/// Deletes the splines that are mere points, and returns 1 when there were any. With `simplify` the others lose their
/// redundant knots.
QUILLORY_EXPORT int TR_fixBadCurve(nk_curve* curve, int simplify);
