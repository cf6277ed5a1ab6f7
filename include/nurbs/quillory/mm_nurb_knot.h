#pragma once

#include <quillory/mm_matrix.h>

// A knot column is an n x 1 matrix of non-decreasing knots. In `flags`, 1 or 4 selects its start and 2 or 8 its end.

/// Clamps the selected ends: the outer `degree` knots take the value of the knot next to them.
QUILLORY_EXPORT void MM_knot_pile(MM_MATRIX* knots, int degree, int flags);

/// Writes `degree` values from `start` behind the first knot and from `end` before the last, and repeats the outermost
/// of them. Does nothing below degree 2.
QUILLORY_EXPORT void MM_knot_unpile(MM_MATRIX* knots, int degree, int flags, const double* start, const double* end);

/// The B-spline basis of `order` on the span that holds `x`, as an `order` x (n - `order`) matrix: column i holds the
/// coefficients of function i in ascending powers of the parameter. The last knot belongs to the last non-empty span.
QUILLORY_EXPORT MM_MATRIX* MM_nurb_basis(const MM_MATRIX* knots, int order, double x, MM_MATRIX** out);
