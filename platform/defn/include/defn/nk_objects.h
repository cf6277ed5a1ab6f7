#pragma once

// Copies of kernel objects in shared handles, and transforms by the base library's matrices. Null gives an empty
// handle.

#include <defn/export.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Matrix.h>

namespace skVom {

/// A copy of one face or, with `wholeRing`, of its ring with the partners in it; `release` a ring from its handle,
/// which would free the first face only. The copies point at the same surfaces unless `copySurfaces`; then faces that
/// shared a surface share its copy, unless `separateSurfaces`.
DEFN_EXPORT skNK::NKSharedHandle<nk_face> copyFaces(nk_face* faces, bool copySurfaces, bool separateSurfaces,
                                                    bool wholeRing);

DEFN_EXPORT skNK::NKSharedHandle<nk_spline> copySpline(const nk_spline* spline);
DEFN_EXPORT skNK::NKSharedHandle<nk_curve> copyCurve(const nk_curve* curve);
DEFN_EXPORT skNK::NKSharedHandle<nk_surface> copySurface(const nk_surface* surface);

/// Maps a spline, curve, surface, face or shell in place.
DEFN_EXPORT void nkTransform(const skLinear::AffineMatrix& m, nk_ob* object);
/// Maps the first two coordinates.
DEFN_EXPORT void nkTransform(const skLinear::AffineMatrix2& m, nk_ob* object);

}  // namespace skVom
