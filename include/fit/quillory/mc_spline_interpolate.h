#pragma once

#include <quillory/export.h>

struct nk_cp_list;
struct nk_spline;

/// Sets the control points of `spline` so that it passes through `points`, one at each distinct knot of its domain (a
/// periodic spline has none at the domain's end). Degree, knots and weights stay. Inner knots must be simple or of full
/// multiplicity; the latter split the data into segments with end conditions of their own. There a point may be
/// repeated, and the list of a periodic spline must end with its first point.
///
/// `startType` and `endType` say where the derivatives at the ends come from; joints follow `startType`:
/// - 0, 1, 3: the kernel's cubic through the segment's points with that end condition, or the chord of a single span;
/// - 4, 5: the spline as it is, as also for any segment of two points within a longer spline;
/// - 6: the preceding spline of its ring; as 0 without one, and as 5 at joints.
///
/// `knotIndices`, optional and ended by -1, marks the knot positions that were edited; the list then needs a point at
/// every position. Segments without a mark keep their end derivatives. The entries are turned into breakpoint numbers.
/// `dropIndex`, optional, names a breakpoint that has no point; the end takes one more derivative instead.
///
/// Returns 1 on success and for a spline without spans; otherwise 0, with the spline unchanged.
QUILLORY_EXPORT int MC_spline_interpolate(nk_spline* spline, nk_cp_list* points, int* knotIndices, int* dropIndex,
                                          int startType, int endType);
