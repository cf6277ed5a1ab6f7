#pragma once

#include <defn/Rail.h>
#include <defn/SurfaceSet.h>
#include <zrt/ProfileSurfaceCreator.h>

namespace skZRT {

/// A frame of a sweep, with unit axes.
struct Placement {
    nk::Vec3 origin, x, y, z;
    /// The distance to the second rail or the target that x points at; 1 without one.
    double width = 1;

    nk::Vec3 toLocal(const nk::Vec3& p) const { return {dot(p - origin, x), dot(p - origin, y), dot(p - origin, z)}; }
    nk::Vec3 toWorld(const nk::Vec3& p) const { return origin + p.x * x + p.y * y + p.z * z; }
};

/// The rails of a sweep and whatever else steers its frames. The parameter is that of the first rail.
class Guide {
public:
    /// Nothing when a rail is missing or is not one chain.
    static std::optional<Guide> of(const ProfileSurfaceCreator::Input& input);

    const defn::Rail& rail() const { return mRail; }
    /// The part between the limits. On a closed rail it may reach beyond 1.
    nk::Interval range() const { return mRange; }
    /// Nothing where the steering geometry gives no direction.
    std::optional<Placement> at(double s, nk::Limit limit = nk::Limit::FromRight) const;
    /// The parameter at which a profile stands: where the rail passes through its plane, or else comes nearest.
    double stationOf(std::span<const nk::Vec3> outline) const;

private:
    explicit Guide(defn::Rail rail) : mRail(std::move(rail)) {}
    std::optional<nk::Vec3> aimFrom(const nk::Vec3& origin, double s) const;

    defn::Rail mRail;
    std::optional<defn::Rail> mSecond;
    nk::Interval mRange{0, 1}, mSecondRange{0, 1};
    std::optional<defn::SurfaceSet> mBases, mTargetSurfaces;
    std::vector<nk::Spline> mTargetCurves;
    bool mParallel = false;
};

}  // namespace skZRT
