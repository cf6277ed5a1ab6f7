#pragma once

// What a blend attaches to: a free curve, a curve on a surface, or a parameter line of a surface.
// Contacts are made with `new` and held by `sk::Reference`; they share their kernel objects.

#include <defn/export.h>
#include <nk/NKSharedHandle.h>
#include <plinth/Range.h>

namespace skVom {

class DEFN_EXPORT Contact : public sk::ReferenceCount {
public:
    ~Contact() override;
};

class DEFN_EXPORT CurveContact : public Contact {
public:
    explicit CurveContact(skNK::NKSharedHandle<nk_spline> spline) : mSpline(std::move(spline)) {}
    ~CurveContact() override;

    const skNK::NKSharedHandle<nk_spline>& spline() const { return mSpline; }

private:
    skNK::NKSharedHandle<nk_spline> mSpline;
};

/// A contact that lies on a surface or on a face.
class DEFN_EXPORT SupportedContact : public Contact {
public:
    ~SupportedContact() override;

    /// Empty unless the support is a face.
    skNK::NKSharedHandle<nk_face> face() const;
    /// Empty unless the support is a surface.
    skNK::NKSharedHandle<nk_surface> surface() const;

protected:
    explicit SupportedContact(skNK::NKSharedHandle<nk_ob> support) : mSupport(std::move(support)) {}

private:
    skNK::NKSharedHandle<nk_ob> mSupport;
};

class DEFN_EXPORT CurveOnSurfaceContact : public SupportedContact {
public:
    CurveOnSurfaceContact(skNK::NKSharedHandle<nk_spline> cos, skNK::NKSharedHandle<nk_ob> surfaceOrFace)
        : SupportedContact(std::move(surfaceOrFace)), mCos(std::move(cos)) {}
    ~CurveOnSurfaceContact() override;

    /// The curve in the surface's (u, v).
    const skNK::NKSharedHandle<nk_spline>& cos() const { return mCos; }

private:
    skNK::NKSharedHandle<nk_spline> mCos;
};

class DEFN_EXPORT SurfaceContact : public SupportedContact {
public:
    /// With `direction` 1 the contact runs along u at v = `isoValue`; otherwise along v at u = `isoValue`.
    /// Empty `limits` stand for the surface's whole range.
    SurfaceContact(skNK::NKSharedHandle<nk_ob> surfaceOrFace, int direction, double isoValue,
                   const skLinear::Range1d& limits = {})
        : SupportedContact(std::move(surfaceOrFace)), mDirection(direction), mIsoValue(isoValue), mLimits(limits) {}
    ~SurfaceContact() override;

    int direction() const { return mDirection; }
    double isoValue() const { return mIsoValue; }
    const skLinear::Range1d& limits() const { return mLimits; }

private:
    int mDirection;
    double mIsoValue;
    skLinear::Range1d mLimits;
};

}  // namespace skVom
