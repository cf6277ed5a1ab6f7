#pragma once

// What can be done with any kernel object. Every function accepts null.

#include <nk/Vec.h>
#include <nk/export.h>
#include <nk/records.h>

#include <memory>
#include <utility>

namespace nk {

/// `nk_delete` for a pointer that need not be cleared.
NK_EXPORT void destroy(nk_ob* object);
/// `nk_copy` without the static type.
NK_EXPORT nk_ob* clone(const nk_ob* object);
/// The box that `nk_box` would store. It writes nothing, so threads may share the object.
NK_EXPORT Box boxOf(const nk_ob* object);

struct Destroy {
    void operator()(nk_ob* object) const { destroy(object); }
};

/// Sole ownership of one kernel object.
template <class T>
using Owned = std::unique_ptr<T, Destroy>;

}  // namespace nk

/// Takes the object out of its ring, frees it with all it owns and clears the pointer. A face owns its surface unless
/// that pointer is null. See the `nk_db_` functions for each kind.
template <class T>
void nk_delete(T** object) {
    if (object) nk::destroy(std::exchange(*object, nullptr));
}

/// The same as `nk_delete`: the kernel has no deletion callbacks.
template <class T>
void nk_delete_no_cb(T** object) {
    nk_delete(object);
}

/// A deep copy of one spline, curve, surface, face, shell or point list, outside any ring; null for other kinds.
template <class T>
T* nk_copy(const T* object) {
    return static_cast<T*>(nk::clone(object));
}

/// An `nk_object_id`; 0 for null.
NK_EXPORT int nk_id_object(const nk_ob* object);

/// The object's successor in its ring: null or itself for a lone one.
NK_EXPORT nk_ob* nk_next(const nk_ob* object);

/// The splines of a curve, edges of a boundary, boundaries of a face, faces of a shell or entries of a list.
NK_EXPORT int nk_count(const nk_ob* object);

/// The parameter range: {start, end} of a spline or curve, {umin, vmin, umax, vmax} of a surface or a face's surface.
/// Returns 0 on success.
NK_EXPORT int nk_domain(const nk_ob* object, double* range);
/// Returns 0 on success.
NK_EXPORT int nk_dom_def_srf(const nk_surface* surface, double* umin, double* umax, double* vmin, double* vmax);

/// Computes the box of the control points afresh, stores it in the record and returns it; null when the object holds
/// no geometry. A face has its surface's box, a boundary that of its parameter curves.
NK_EXPORT const nk_bounds* nk_box(nk_ob* object);
/// Marks the stored box invalid.
NK_EXPORT void nk_boxdel(nk_ob* object);
/// Stores a box; each corner has three coordinates.
NK_EXPORT void nk_box_set(nk_ob* object, const double* min, const double* max);
/// The corners of the box as it is now. Returns 0 on success.
NK_EXPORT int nk_box_get(const nk_ob* object, double* min, double* max);

/// Moves a spline, curve, surface, face or shell. `offset` has the object's dimension.
NK_EXPORT void nk_translate(nk_ob* object, const double* offset);
/// Maps the first three coordinates by an affine matrix for row vectors, whose row 3 is the translation.
NK_EXPORT void nk_transform(nk_ob* object, const double matrix[4][4]);
