#pragma once

// Copying knots and points between kernel records and numeric containers. Results are 1 on success, and 0 or an empty
// container for a null record, a size that does not fit (nothing is written) or a node chain that ends early.
//
// A basis has one more knot at each end than the kernel stores. Reading repeats the end knots, moved outwards by 1 for
// a periodic form; writing drops them. A `direction` that is non-zero means u.
//
// Control points are copied as stored, as many coordinates as both sides have; a weight follows the coordinates. With
// `fill`, the kernel's further coordinates become 1.

#include <parlo/tuples.h>
#include <quillory/export.h>

struct nk_cp_list;
struct nk_sp_array;
struct nk_spline;
struct nk_surface;

/// These fill the leading entries of vectors that the caller has sized.
QUILLORY_EXPORT int MC_nk_knots_to_dv(const nk_spline* spline, DoubleVec* knots);
QUILLORY_EXPORT int MS_nk_knots_to_dv_one(const nk_surface* surface, int direction, DoubleVec* knots);
QUILLORY_EXPORT int MS_nk_knots_to_dv(const nk_surface* surface, DoubleVec* uKnots, DoubleVec* vKnots);

/// These need exactly spans + 2 degree + 1 values. Multiplicities may differ from those the record had.
QUILLORY_EXPORT int MC_nk_dv_to_knots(const DoubleVec& knots, nk_spline* spline);
QUILLORY_EXPORT int MS_nk_dv_to_knots_one(const DoubleVec& knots, int direction, nk_surface* surface);
QUILLORY_EXPORT int MS_nk_dv_to_knots(const DoubleVec& uKnots, const DoubleVec& vKnots, nk_surface* surface);

/// These need exactly one point per control point; the rows of a grid run along u.
QUILLORY_EXPORT int MC_nk_cvs_to_tv(const nk_spline* spline, TtupleVector* points);
QUILLORY_EXPORT int MC_nk_tv_to_cvs(const TtupleVector& points, nk_spline* spline, int fill);
QUILLORY_EXPORT int MS_nk_cvs_to_tm(const nk_surface* surface, TtupleMatrix* points);
QUILLORY_EXPORT int MS_nk_tm_to_cvs(const TtupleMatrix& points, nk_surface* surface, int fill);

/// Of one point per control point (u fastest), write only those at the ascending `indices`. With `call`, `function` is
/// then told of the change, unless no span was touched.
QUILLORY_EXPORT int MC_nk_tv_to_cvs_index(const TtupleVector& points, const IntVec& indices, nk_spline* spline,
                                          int fill, int call, void (*function)(nk_spline*));
QUILLORY_EXPORT int MS_nk_tv_to_cvs_index(const TtupleVector& points, const IntVec& indices, nk_surface* surface,
                                          int fill, int call, void (*function)(nk_surface*));

/// These copy `count` values, or as many as the vector has when that is fewer or `count` is negative.
QUILLORY_EXPORT void MM_nk_V_to_dv(const double* values, DoubleVec& vector, int count);
QUILLORY_EXPORT void MM_nk_dv_to_V(const DoubleVec& vector, double* values, int count);

/// The first coordinate, or the first `tupleSize`, of every point of a list of two or more dimensions.
QUILLORY_EXPORT DoubleVec MM_nk_cp_list_to_dv(const nk_cp_list* list);
QUILLORY_EXPORT TtupleVector MM_nk_cp_list_to_tv(int tupleSize, const nk_cp_list* list);
/// Set one coordinate, or the leading ones, of every point.
QUILLORY_EXPORT int MM_nk_dv_to_cp_list(int coordinate, const DoubleVec& values, nk_cp_list* list);
QUILLORY_EXPORT int MM_nk_tv_to_cp_list(const TtupleVector& points, nk_cp_list* list);
QUILLORY_EXPORT TtupleMatrix MM_nk_sp_array_to_tm(int tupleSize, const nk_sp_array* array);
