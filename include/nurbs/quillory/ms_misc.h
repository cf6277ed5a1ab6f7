#pragma once

// Queries, comparisons and small edits of kernel surfaces.
//
// Control points run u fastest. Edges are numbered 0 (start of v), 1 (end of u), 2 (end of v) and 3 (start of u).
// The caller frees returned arrays with `MA_free`, and returned surfaces and lists with the kernel's `nk_delete`.

#include <quillory/export.h>

#include <cstdio>

struct nk_cnode;
struct nk_cp_list;
struct nk_snode;
struct nk_srfs_list;
struct nk_surface;
struct nk_tedge;

// Arrays and control points

/// Overwrites every control point, with its weight if it has one, from consecutive blocks of `array`.
QUILLORY_EXPORT void MS_ArrayToSnodes(nk_surface* srf, const double* array);

/// A new array with the first `n` values of every control point; null unless 1 <= `n` <= 4.
QUILLORY_EXPORT double* MS_SnodeToArray(const nk_surface* srf, int n);

/// A new array with the complete knot vector: spans + 2 degree + 1 values.
QUILLORY_EXPORT double* MS_uKnotsToArray(const nk_surface* srf);
QUILLORY_EXPORT double* MS_vKnotsToArray(const nk_surface* srf);

/// Copies `dim` values of each control point of a spline into a line of a surface, until either runs out.
QUILLORY_EXPORT void MS_cv_set_from_nkspline(const nk_cnode* from, nk_snode* to, int alongV, int splineBackwards,
                                             int surfaceBackwards, int dim);

/// Multiplies x, y and z by w in `n` records (x, y, z, w).
QUILLORY_EXPORT void MS_multW(double* points, int n);

/// Copies control points and knots onto a surface with the same degrees, spans and dimension, and returns it; else
/// null. The rational flags of `dst` stay.
QUILLORY_EXPORT nk_surface* MS_copy_over(const nk_surface* src, nk_surface* dst);

/// Along u or v from the start of the domain: the first node whose knot is `t`, or null.
QUILLORY_EXPORT nk_snode* MS_find_snode_exact(const nk_surface* srf, bool u, double t);

/// The last node whose knot is at most `t`, but none beyond the first node at the end of the domain.
QUILLORY_EXPORT nk_snode* MS_find_snode_less_or_equal(const nk_surface* srf, bool u, double t);

// Weights and forms

/// Whether a weight lies outside [0.9999, 1.00001].
QUILLORY_EXPORT int MS_isRational(const nk_surface* srf);

/// Whether a weight differs from 1 by more than `tol`.
QUILLORY_EXPORT int MS_query_rational(const nk_surface* srf, double tol);

/// The opposite, within 1e-9 or `tol`.
QUILLORY_EXPORT int MS_query_weights_are_one(const nk_surface* srf);
QUILLORY_EXPORT int MS_query_weights_are_one_tol(const nk_surface* srf, double tol);

/// Whether no control point has a negative fourth value.
QUILLORY_EXPORT int MS_query_positive_W(const nk_surface* srf);

/// Leaves the rational flags as they are.
QUILLORY_EXPORT void MS_set_weights_to_one(nk_surface* srf);

/// Sets each fourth value that is not positive, or `all` of them, to 1. Returns whether any changed.
QUILLORY_EXPORT int MS_fix_non_positive_weights(nk_surface* srf, int all);

/// Marks each direction that is not periodic as closed or open, by comparing its two boundaries within `tol`.
QUILLORY_EXPORT void MS_set_formuv(nk_surface* srf, double tol);

/// Turns a three-dimensional surface into its own parameter plane, S(u, v) = (u, v, 0).
QUILLORY_EXPORT void MS_set_planar(nk_surface* srf);

// Edges and comparisons

/// Whether every control point of an edge lies within `tol` of its first.
QUILLORY_EXPORT int MS_is_edge_singular(const nk_surface* srf, int edge, double tol);

/// Collapses an edge onto its first control point.
QUILLORY_EXPORT void MS_make_edge_singular(nk_surface* srf, int edge);

/// Raises the lower degree of each direction to the higher, with single or full knot multiplicities.
QUILLORY_EXPORT void MS_match_degree(nk_surface* a, nk_surface* b);

/// Whether control points, weights and knots agree within 1e-9. `b` is read transposed when only that makes the span
/// counts agree.
QUILLORY_EXPORT int MS_query_same(const nk_surface* a, const nk_surface* b);

/// Whether `b` can continue `a` in v: the same degrees and u knots, and its first row of control points within the
/// *squared* distance `tol` of the last row of `a`.
QUILLORY_EXPORT int MS_srf_chkv(const nk_surface* a, const nk_surface* b, double tol);

/// Whether two edges, placed by `ma` and `mb`, have the same degree, the same knots relative to their extents, and
/// control points closer than `tol` in each coordinate. `aU` picks an edge of constant u, `aStart` the one at the
/// start.
QUILLORY_EXPORT bool MS_check_matching_edges(const nk_surface* a, const nk_surface* b, const double ma[4][4],
                                             const double mb[4][4], bool aU, bool bU, bool aStart, bool bStart,
                                             double tol);

/// The same without the knots, and with either edge optionally reversed. A negative `tol` stands for a tenth of the
/// local spacing of the control points, but at most ten times `get_max_continuity_gap()`.
QUILLORY_EXPORT bool MS_check_matching_edges_no_knots(const nk_surface* a, const nk_surface* b, const double ma[4][4],
                                                      const double mb[4][4], bool aU, bool bU, bool aStart, bool bStart,
                                                      bool aReverse, bool bReverse, double tol);

// Shape

/// Whether the control net folds by more than `degrees` at a knot of full multiplicity. With `degenerate`, a place
/// without a normal is a break too. 1 for a null surface.
QUILLORY_EXPORT int MS_query_has_G1_break(const nk_surface* srf, double degrees, int degenerate);

/// The same at the u or v knot of one node, which must be the last that shares this knot.
QUILLORY_EXPORT int MS_query_node_is_G1_break(const nk_snode* node, int degenerate, double cosTolerance, int degree,
                                              int acrossV);

/// Whether at some corner a tangent vanishes or the two lie within `degrees` of one line. 1 for a null surface.
QUILLORY_EXPORT int MS_query_has_UV_colinear(const nk_surface* srf, double degrees);

/// The unit normal, also at poles and other degenerate points, and the `point` unless that is null.
/// Where there is no normal: 0 and (1, 0, 0).
QUILLORY_EXPORT int MS_normal(double u, double v, const nk_surface* srf, double* point, double normal[3]);

/// Projects each point of a list, which needs ten values: u and v go to 4 and 5, the surface point to 6 to 8 and the
/// distance to 9. Returns null, or the first point that failed.
QUILLORY_EXPORT nk_cnode* MS_closest_cp_list(const nk_surface* srf, nk_cp_list* points);

/// An estimate of where a line, with unit `dir`, comes nearest to the surface, started from the control point nearest
/// to the line: the surface parameters, and the `point` on the line.
QUILLORY_EXPORT int MS_closest_pt_ray(const nk_surface* srf, const double origin[3], const double dir[3], double* u,
                                      double* v, double point[3]);

/// The surface `point` and the image `dV` of the parameter direction `duv`; by `nk_srf_duv_map_dV` when `exact`.
QUILLORY_EXPORT int MS_srf_duv_map_dV(const nk_surface* srf, double u, double v, const double duv[2], double* point,
                                      double* dV, int exact);

// Joining, splitting and reparameterising

/// A new surface from pieces: neighbours in the list whose v ranges meet exactly are joined in v, and these strips in
/// u. Null for an empty list or pieces that cannot be joined.
QUILLORY_EXPORT nk_surface* MS_join_surfaces(const nk_srfs_list* list);

/// A new surface from pieces that follow one another in u; they are made compatible as needed.
QUILLORY_EXPORT nk_surface* MS_join_surfacesU(const nk_srfs_list* list);

/// A new list of the pieces between multiple knots (all knots at degree 1), v fastest; null when there is one piece.
QUILLORY_EXPORT nk_srfs_list* MS_split_at_multi_knots(const nk_surface* srf);

/// Maps the knots linearly so that the outermost become `a` and `b`. These bound the domain only where it is clamped.
QUILLORY_EXPORT void nk_srf_reparamU(nk_surface* srf, double a, double b);
QUILLORY_EXPORT void nk_srf_reparamV(nk_surface* srf, double a, double b);

// Dumps and checks

QUILLORY_EXPORT void MS_fprint(std::FILE* f, const nk_surface* srf);
QUILLORY_EXPORT void MS_print(const nk_surface* srf);
QUILLORY_EXPORT void MS_node_fprint(std::FILE* f, const nk_snode* node, int dimh);
QUILLORY_EXPORT void MS_node_print(const nk_snode* node, int dimh);

/// Closes the half-linked ring of a lone parameter spline, and says so on debug channel 0.
QUILLORY_EXPORT void MS_verify_tedge(nk_tedge* edge);
