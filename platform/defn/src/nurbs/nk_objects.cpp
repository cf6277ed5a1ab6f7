/*
 * Puts copies made by the kernel into shared handles, and hands affine matrices to the kernel's
 * transform.
 */
#include <defn/nk_objects.h>

#include <nk/build_topology.h>
#include <nk/objects.h>
#include <nk/ring.h>

namespace skVom {

using skNK::NKSharedHandle;

NKSharedHandle<nk_face> copyFaces(nk_face* faces, bool copySurfaces, bool separateSurfaces, bool wholeRing) {
    if (!faces) return {};
    NKSharedHandle<nk_face> copies(
        nk::copyFaces(wholeRing ? nk::membersOf(faces) : std::vector{faces}, copySurfaces && !separateSurfaces));
    // The copy above was made without copying surfaces, so here each new face gets one of its own.
    // Two faces that shared a surface then have two copies, not one.
    if (copySurfaces && separateSurfaces)
        for (nk_face* copy : nk::ring(copies.get())) copy->surface = nk_copy(copy->surface);
    return copies;
}

NKSharedHandle<nk_spline> copySpline(const nk_spline* spline) { return NKSharedHandle(nk_copy(spline)); }

NKSharedHandle<nk_curve> copyCurve(const nk_curve* curve) { return NKSharedHandle(nk_copy(curve)); }

NKSharedHandle<nk_surface> copySurface(const nk_surface* surface) { return NKSharedHandle(nk_copy(surface)); }

void nkTransform(const skLinear::AffineMatrix& m, nk_ob* object) { nk_transform(object, m.rows); }

void nkTransform(const skLinear::AffineMatrix2& m, nk_ob* object) {
    // The planar map is widened to space with offset 0 and factor 1 in z, so z does not change.
    nkTransform(skLinear::AffineMatrix().translate({m.offset[0], m.offset[1], 0}).scale(m.factors[0], m.factors[1], 1),
                object);
}

}  // namespace skVom
