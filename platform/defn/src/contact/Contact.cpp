/*
 * Tells a face from a bare surface by asking the support for its object type. The accessor that
 * does not match gives an empty handle, so at most one of the two is filled.
 */
#include <defn/Contact.h>

#include <nk/objects.h>

namespace skVom {

Contact::~Contact() = default;
CurveContact::~CurveContact() = default;
SupportedContact::~SupportedContact() = default;
CurveOnSurfaceContact::~CurveOnSurfaceContact() = default;
SurfaceContact::~SurfaceContact() = default;

skNK::NKSharedHandle<nk_face> SupportedContact::face() const {
    if (nk_id_object(mSupport.get()) != NK_ID_FACE) return {};
    return mSupport.as<nk_face>();
}

skNK::NKSharedHandle<nk_surface> SupportedContact::surface() const {
    if (nk_id_object(mSupport.get()) != NK_ID_SURFACE) return {};
    return mSupport.as<nk_surface>();
}

}  // namespace skVom
