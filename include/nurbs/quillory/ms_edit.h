#pragma once

#include <quillory/export.h>

struct nk_cnode;
struct nk_snode;
struct nk_surface;

/// Clamps a periodic direction and marks it open, keeping the shape. Other forms are left alone.
QUILLORY_EXPORT void MS_periodic_convert_to_open_U(nk_surface* srf);
QUILLORY_EXPORT void MS_periodic_convert_to_open_V(nk_surface* srf);

/// Raises a lower degree to `degree`, which opens and clamps the direction and keeps the shape. `*srf` stays the same
/// record but gets new nodes. With `fix_multiplicity`, every multiple knot then gets full multiplicity.
QUILLORY_EXPORT void MS_raise_degree_U(nk_surface** srf, int degree, int fix_multiplicity);
QUILLORY_EXPORT void MS_raise_degree_V(nk_surface** srf, int degree, int fix_multiplicity);

// The sums and blends pair control points one to one, so their surfaces need the same degrees and knots: see
// `MS_make_compatible_U`.

/// Turns the control points of `B` into a A + b B and returns `B`; without `B`, returns a new surface a A. The weights
/// of a rational `A` multiply those of `B`, each inverted where its factor is negative and left out where it is zero.
QUILLORY_EXPORT nk_surface* MS_sum(double a, const nk_surface* A, double b, nk_surface* B);

/// A new surface with the control points t B + (1 - t) S, where t is the x of the control point of `T`.
QUILLORY_EXPORT nk_surface* MS_sum_cv_weighted(const nk_surface* T, const nk_surface* B, const nk_surface* S);

/// The same, but flags in the y and z of `T` keep a control point on the line through a neighbour: 1 the previous and
/// 2 the next along v in `B`, 4 the previous and 8 the next along u in the result. A flag without a neighbour gives
/// the plain blend.
QUILLORY_EXPORT nk_surface* MS_sum_cv_weighted_maintain_colinear(const nk_surface* T, const nk_surface* B,
                                                                 const nk_surface* S);

/// A new surface: the part between two parameters, in either order. Null when no part lies between them.
QUILLORY_EXPORT nk_surface* MS_trim_U(const nk_surface* srf, double a, double b);
QUILLORY_EXPORT nk_surface* MS_trim_V(const nk_surface* srf, double a, double b);

/// Frees `*srf` and replaces it by a copy without `n` spans, empty ones counted, at one `end`: 1 the start of u, 2 its
/// end, 4 the start of v, 8 its end. Changes nothing when no span would be left.
QUILLORY_EXPORT void MS_trim_end_spans(nk_surface** srf, int n, int end);

/// The outermost node of the chain through `node`.
QUILLORY_EXPORT nk_snode* startu_node(const nk_snode* node);
QUILLORY_EXPORT nk_snode* startv_node(const nk_snode* node);
QUILLORY_EXPORT nk_snode* endu_node(const nk_snode* node);
QUILLORY_EXPORT nk_snode* endv_node(const nk_snode* node);
QUILLORY_EXPORT nk_cnode* startt_node(const nk_cnode* node);
QUILLORY_EXPORT nk_cnode* endt_node(const nk_cnode* node);
