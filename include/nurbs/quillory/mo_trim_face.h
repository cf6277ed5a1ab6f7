#pragma once

// Cutting trimmed faces, and keeping the two curves of their edges in step. `faces` is a ring, named by its first face;
// its faces normally share one surface. Null makes a function do nothing and return 0 or null.
//
// Cuts are made on a surface's *parameter plane*, whose point at (u, v) is (u, v, 0).

#include <nk/records.h>
#include <plinth/Point.h>
#include <quillory/export.h>

#include <list>

/// The parameter plane of a surface; the caller owns it.
QUILLORY_EXPORT nk_surface* mo_trim_planar_srf_create(nk_surface* surface);

/// Gives every face its own copy of the first face's surface, and returns that surface.
QUILLORY_EXPORT nk_surface* unshareFaceSurface(nk_face* faces);
/// Deletes the surfaces of the faces and gives them all `surface`.
QUILLORY_EXPORT void shareFaceSurface(nk_face* faces, nk_surface* surface);
/// Sets the surface of every face, to null if wanted. Frees nothing.
QUILLORY_EXPORT void TR_setFaceSurface(nk_face* faces, nk_surface* surface);

/// A copy of the ring that the caller owns; the flags, set when 1, are those of `skVom::copyFaces`.
QUILLORY_EXPORT nk_face* TR_face_list_copy(nk_face* faces, int copySurfaces, int separateSurfaces, int wholeRing);

/// Replaces each edge's model curve by its parameter curve at z = 0.
QUILLORY_EXPORT void mo_trim_face_list_raise_param_edges(nk_face* faces);
/// Finishes faces cut on the parameter plane: equal tolerances, no reversed edges, owners set.
QUILLORY_EXPORT void mo_trim_face_list_post_process(nk_face* faces);
QUILLORY_EXPORT void Mo_trim_face_set_tol(nk_face* faces, double modelTol, double paramTol);

/// For faces on the parameter plane. With `fromModel`, each parameter curve that has a quadratic spline is rebuilt from
/// its model curve; otherwise each model curve that is not borrowed is rebuilt from its parameter curve.
QUILLORY_EXPORT void TR_rebuildFaceCurves(int fromModel, nk_face* faces);

/// Moves the parameter curves of this one face.
QUILLORY_EXPORT void TR_translateFacePedges(nk_face* face, const double offset[2]);

/// A new rational model curve for the edge, within `tol` of its parameter curve's image; the caller owns it.
/// Null when that image is a point.
QUILLORY_EXPORT nk_curve* MO_trim_face_refit_edge(nk_face* face, nk_tedge* edge, double tol);
/// Replaces every model curve by `MO_trim_face_refit_edge`.
QUILLORY_EXPORT void MO_trim_face_refit_edges(nk_face* faces, double tol);

/// Splits the face along a (u, v) curve. The `*nNew` new faces follow it, each with a copy of the surface; all pieces
/// are left without partners, and the edges of the whole ring are refitted. `*count2` receives the number of cuts.
QUILLORY_EXPORT void MO_face_split_along_line(nk_face* face, nk_curve* line, double tol, int* nNew, int* count2);

/// Counts the control points of the boundary's parameter curves that lie near each side of the domain.
QUILLORY_EXPORT void MO_face_trim_close_to_srf_boundary(nk_surface* surface, nk_boundary* boundary, double tolU,
                                                        double tolV, int* nUmin, int* nUmax, int* nVmin, int* nVmax);

/// Clamps a closed or periodic surface in place and, when the face comes near a seam, splits it opposite that seam.
QUILLORY_EXPORT void MO_face_detach_periodic(nk_face* face);

/// Divides each one-edge boundary of this one face, three quarters of the way along.
QUILLORY_EXPORT void MO_face_split_single_boundaries(nk_face* face);

/// Splits every face with `cutter`, which may cross itself, and keeps the pieces that hold a pick; without picks, all.
/// The others go to `*unselected` with `keepUnselected`, and are deleted without. Returns the number of new faces.
/// For `curveKind` 2 the cutter is a model curve; otherwise its x and y are also its parameter curve.
QUILLORY_EXPORT int TR_splitFaceAndSelect(nk_face** faces, nk_curve* cutter, int curveKind, int uPeriodic,
                                          int vPeriodic, const std::list<skLinear::Point2>& picks, double tol,
                                          double paramTol, int keepUnselected, nk_face** unselected);

/// Non-zero when (u, v) lies in or on a face of the ring.
QUILLORY_EXPORT int TR_f_uv_active(nk_face* face, double u, double v);
/// The same among the faces that have the given face's surface.
QUILLORY_EXPORT int TR_f_uv_active_same_surface(nk_face* face, double u, double v);
