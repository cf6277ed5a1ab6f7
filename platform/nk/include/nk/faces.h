#pragma once

// Making and editing trimmed faces and their edges. Null gives the failure value and changes nothing.

#include <nk/export.h>
#include <nk/records.h>

/// The pairing mark of an edge too short to be stitched: like a pole, it stands for one point and has no model curve.
inline constexpr int NK_MARK_COLLAPSED = -3;

/// A lone face over the whole surface, which it adopts; null, adopting nothing, when that has no area of parameters.
/// Its edges follow `nk_side`, and each parameter curve has the range of its side. The two sides of a seam are twin
/// partners, and a side that is a pole has no model curve.
NK_EXPORT nk_face* nk_face_srf(nk_surface* surface);

/// A new shell that adopts the ring of `face`.
NK_EXPORT nk_shell* nk_sh_face(nk_face* face);

/// The edge's model curve, or else its partner's; null when neither has one.
NK_EXPORT nk_curve* nk_edge_of_te(const nk_tedge* edge);

/// A new curve within `tolerance` of the image of `pcurve` on `surface`, with the same parameters and one cubic spline
/// for each of its splines. `*error`, if given, is non-zero when there is none.
NK_EXPORT nk_curve* nk_crv_srf_xyz_uv(const nk_surface* surface, const nk_curve* pcurve, double tolerance, int* error);

/// `nk::divideEdge` at a parameter of `nk_edge_of_te`, or of the parameter curve when that is null.
/// Returns 0 on success; `*second`, if given, is the new edge.
NK_EXPORT int nk_te_divide(nk_tedge* edge, double t, nk_tedge** second);

namespace nk {

/// Divides the edge, its curves and its partner at a parameter of its parameter curve. The record keeps the first
/// part; the second follows it in the ring and is returned. Null when `t` is not strictly inside the curve's range.
/// A face without a surface is taken to lie on the plane (u, v, 0).
NK_EXPORT nk_tedge* divideEdge(nk_tedge* edge, double t);

/// The edge without a partner that starts where `edge` ends, found by turning about that vertex through the
/// neighbouring faces; null when there is none.
NK_EXPORT nk_tedge* nextFreeEdge(const nk_tedge* edge);

/// Turns the face's normal round by mirroring u. The surface is changed in place, so no other face may share it.
/// Every edge survives, running the other way.
NK_EXPORT void reverseFace(nk_face* face);

}  // namespace nk
