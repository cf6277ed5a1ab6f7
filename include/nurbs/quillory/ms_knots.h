#pragma once

#include <quillory/mm_matrix.h>

struct nk_snode;
struct nk_surface;

// The knot column of a direction is its complete knot vector as a one-column matrix: the knots of all its nodes, with
// the first and the last repeated. In `flags`, 1 is the start of u, 2 its end, 4 the start of v and 8 its end.

/// The knot column, through the `out` convention of `MM_MATRIX`.
QUILLORY_EXPORT MM_MATRIX* MS_knot_u_get(const nk_surface* srf, MM_MATRIX** out);
QUILLORY_EXPORT MM_MATRIX* MS_knot_v_get(const nk_surface* srf, MM_MATRIX** out);

/// Gives the surface a knot column that differs in its first or last degree + 1 entries, and moves the control points
/// there so that the end spans keep their polynomials. An end whose span would vanish stays as it is.
/// Returns the number of ends changed; when that is 0, nothing has changed.
QUILLORY_EXPORT int MS_knot_u_reparameterise(nk_surface* srf, const MM_MATRIX* knots);
QUILLORY_EXPORT int MS_knot_v_reparameterise(nk_surface* srf, const MM_MATRIX* knots);

/// Clamps the flagged ends, keeping the shape and the form. Flags of the other direction are ignored.
QUILLORY_EXPORT void MS_knot_pile_U(nk_surface* srf, int flags);
QUILLORY_EXPORT void MS_knot_pile_V(nk_surface* srf, int flags);

/// Gives the outer `degree` nodes at each flagged end the knots in `start` or `end`, keeping the shape. The flags of
/// either direction count. Does nothing below degree 2.
QUILLORY_EXPORT void MS_knot_unpile_U(nk_surface* srf, int flags, const double* start, const double* end);
QUILLORY_EXPORT void MS_knot_unpile_V(nk_surface* srf, int flags, const double* start, const double* end);

/// Raises every multiple knot to the multiplicity of the degree, keeping the shape.
QUILLORY_EXPORT void MS_knot_set_single_or_full_mult_U(nk_surface* srf);
QUILLORY_EXPORT void MS_knot_set_single_or_full_mult_V(nk_surface* srf);

/// Copies the `nu` x `nv` control points from (`ustart`, `vstart`) into four matrices, which are made or resized.
/// Unless `cartesian` is set, the coordinates are multiplied by the weights. 0 when the block does not fit.
QUILLORY_EXPORT int MS_cv_get(const nk_surface* srf, int ustart, int nu, int vstart, int nv, int cartesian,
                              MM_MATRIX** X, MM_MATRIX** Y, MM_MATRIX** Z, MM_MATRIX** W);

/// The reverse. Homogeneous coordinates are divided by the weights in the caller's matrices.
QUILLORY_EXPORT int MS_cv_set(nk_surface* srf, int ustart, int nu, int vstart, int nv, int cartesian, MM_MATRIX* X,
                              MM_MATRIX* Y, MM_MATRIX* Z, MM_MATRIX* W);

/// The neighbouring control point. Past the end of the line: null, or with `wrap` the one at its other end.
QUILLORY_EXPORT nk_snode* MS_cv_u_next(nk_snode* node, const nk_surface* srf, int wrap);
QUILLORY_EXPORT nk_snode* MS_cv_u_prev(nk_snode* node, const nk_surface* srf, int wrap);
QUILLORY_EXPORT nk_snode* MS_cv_v_next(nk_snode* node, const nk_surface* srf, int wrap);
QUILLORY_EXPORT nk_snode* MS_cv_v_prev(nk_snode* node, const nk_surface* srf, int wrap);

/// The node that starts the knot interval holding the parameter; null before the domain, and from the last knot on.
/// An end that is not clamped has intervals beyond the domain, which are found too but cannot be evaluated.
QUILLORY_EXPORT nk_snode* MS_span_u_find(const nk_surface* srf, double u);
QUILLORY_EXPORT nk_snode* MS_span_v_find(const nk_surface* srf, double v);

/// How many nodes, from this one onwards, share its knot.
QUILLORY_EXPORT int snodes_Uknot_multiplicity(const nk_snode* node);
QUILLORY_EXPORT int snodes_Vknot_multiplicity(const nk_snode* node);

/// The curve-fit tolerance, 0.01.
QUILLORY_EXPORT double get_cfit_tolerance();
