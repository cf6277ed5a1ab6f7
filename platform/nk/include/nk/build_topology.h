#pragma once

// Making, copying and freeing edges, boundaries, faces and shells. A builder links its record into the ring between
// `prev` and `next`, either of which may be null, and makes it its owner's first when the owner has none.
// A deleter unlinks its record, moves its owner's `first` on, clears the caller's pointer and accepts null.

#include <nk/export.h>
#include <nk/records.h>

#include <span>

/// An edge that adopts both curves, either of which may be null. Both tolerances start as `NK_tol_dist`.
NK_EXPORT nk_tedge* nk_bld_te(nk_tedge* next, nk_tedge* prev, nk_boundary* boundary, nk_curve* curve, nk_curve* pcurve);
/// A boundary that becomes the owner of the ring of `edges`.
NK_EXPORT nk_boundary* nk_bld_bnd(nk_boundary* next, nk_boundary* prev, nk_face* face, int type, nk_tedge* edges);
/// A face that adopts `surface` and becomes the owner of the ring of `boundaries`.
NK_EXPORT nk_face* nk_bld_face(nk_face* next, nk_face* prev, nk_shell* shell, nk_surface* surface,
                               nk_boundary* boundaries);
/// A shell that becomes the owner of the ring of `faces`.
NK_EXPORT nk_shell* nk_bld_sh(nk_shell* next, nk_shell* prev, int type, int closed, nk_face* faces);

/// Clears the partner's link, and hands it the model curve if it was borrowing that.
NK_EXPORT void nk_db_te(nk_tedge** edge);
NK_EXPORT void nk_db_bnd(nk_boundary** boundary);
/// Frees one face, with its surface unless that pointer is null.
NK_EXPORT void nk_db_face(nk_face** face);
/// Frees a ring of faces, and each distinct surface once.
NK_EXPORT void nk_db_face_l(nk_face** faces);
NK_EXPORT void nk_db_sh(nk_shell** shell);

NK_EXPORT int NKI_getNumberFacesinList(const nk_face* faces);
NK_EXPORT nk_surface* nk_srf_of_face(const nk_face* face);

namespace nk {

/// A new ring of copies that belongs to no shell. Partners among `faces` stay partners; an edge whose partner lies
/// elsewhere becomes free, with a model curve of its own. With `copySurfaces` each distinct surface is copied once;
/// without, the copies point at the same surfaces.
NK_EXPORT nk_face* copyFaces(std::span<nk_face* const> faces, bool copySurfaces);

}  // namespace nk
