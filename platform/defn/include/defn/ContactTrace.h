#pragma once

// Contacts as the engines see them: as a plain record, and as geometry to compute with.

#include <defn/export.h>
#include <nk/Spline.h>
#include <nk/Surface.h>

#include <cstdint>
#include <optional>

namespace skVom {
class Contact;
}

/// A contact, whose kernel objects stay the caller's.
struct qb_msf_contact {
    enum Kind : std::int32_t { kUnset = -1, kCurve = 0, kCurveOnSurface = 1, kSurface = 2 };

    Kind kind = kUnset;
    std::int32_t direction = -1;  ///< Of a parameter line: 1 along u, 0 along v.
    double isoValue = -1;
    double start = 0, end = 0;  ///< The range of a parameter line.
    nk_spline* curve = nullptr;
    nk_spline* cos = nullptr;
    nk_ob* support = nullptr;  ///< A face or a surface.
};

namespace defn {

/// Nothing for null or for a contact of an unknown class.
DEFN_EXPORT std::optional<qb_msf_contact> recordOf(const skVom::Contact* contact);

/// The surface itself, or a face's; null for anything else.
DEFN_EXPORT nk_surface* surfaceOf(nk_ob* surfaceOrFace);

/// The image, with three derivatives, of a curve of the surface's parameter plane that has those of `uv`.
DEFN_EXPORT nk::CurvePoint imageOn(const nk::Surface& surface, const nk::CurvePoint& uv);

/// A copy of a contact's geometry. Threads may share it.
class DEFN_EXPORT ContactTrace {
public:
    /// Nothing when the contact lacks its geometry.
    static std::optional<ContactTrace> of(const qb_msf_contact& contact);
    static std::optional<ContactTrace> of(const skVom::Contact* contact);

    nk::Interval domain() const { return mCurve.domain(); }
    /// In (u, v) when there is a surface, and in space otherwise.
    const nk::Spline& curve() const { return mCurve; }
    /// Null for a free curve.
    const nk::Surface* surface() const { return mSurface ? &*mSurface : nullptr; }

    nk::Vec3 point(double t) const;
    /// In space, with three derivatives.
    nk::CurvePoint evaluate(double t) const;
    /// The parameter of the point nearest to `target`.
    double closest(const nk::Vec3& target) const;

    // The rest needs a surface.

    nk::Vec2 uv(double t) const { return mCurve.point(t).xy(); }
    nk::Vec3 normal(double t) const { return mSurface->normal(uv(t)); }
    /// The surface's curve that passes the contact at `t` with the velocity nearest to `direction`, and is straight
    /// in (u, v); with three derivatives.
    nk::CurvePoint crossing(double t, const nk::Vec3& direction) const;
    /// The unit tangent of the surface that points to the contact's right, seen from the normal's side: out of a face
    /// whose boundary the contact follows.
    nk::Vec3 rightward(double t) const;

private:
    nk::Spline mCurve;
    std::optional<nk::Surface> mSurface;
};

}  // namespace defn
