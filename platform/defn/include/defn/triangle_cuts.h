#pragma once

#include <defn/export.h>

/// Cuts a mesh triangle with the plane n . p + d = 0, given as {n, d, tolerance}.
/// `kind` becomes 1 for one segment (an edge in the plane too), 3 for the three edges of a coplanar triangle,
/// 2 for a touch in one point and 0 for a miss. `points` has room for six points of x, y, z and receives the ends.
DEFN_EXPORT void qjParloTriangPlaneIntrsect2(int* kind, const float* vertices, const int* triangle, const double* plane,
                                             float* points);

/// Cuts triangle a with triangle b; all points are x, y, z.
/// Returns 2 for a segment and 1 for a point, both written to `first` and `second`; 3 for coplanar triangles; else 0.
DEFN_EXPORT int qjParloTri2TriIntsct(double* first, double* second, const double* a0, const double* a1,
                                     const double* a2, const double* b0, const double* b1, const double* b2);
