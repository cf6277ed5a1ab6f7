#pragma once

#include <defn/Rail.h>
#include <defn/SurfaceSet.h>
#include <defn/msf_header.h>

namespace defn {

inline std::optional<SurfaceSet> sheetOf(const qb_msf_objects& list) {
    return SurfaceSet::of(list.objects, list.flags.data());
}
inline std::optional<Rail> railOf(const qb_msf_objects& list) { return Rail::of(list.objects, list.flags.data()); }

/// The direction of `v` without its part along the unit vector `axis`.
inline nk::Vec3 squaredTo(const nk::Vec3& v, const nk::Vec3& axis) { return normalized(v - dot(v, axis) * axis); }

/// A rail on a sheet, or near it. Both must outlive this.
class LaidRail {
public:
    LaidRail(const Rail& rail, const SurfaceSet& sheet, nk::Interval range = {0, 1});

    SetFoot foot(double s) const;
    /// Where a walk of this length over the sheet ends that sets out from `s` at right angles to the rail: to its
    /// left, seen from the normal's side, or to its right when negative.
    SetFoot beside(double s, double length) const;
    /// 1 when the sheet lies to the rail's left, -1 when to its right, and 0 when it lies on both sides alike.
    int side() const;
    /// The sum of the sheet's normals along the rail.
    nk::Vec3 meanNormal() const;

private:
    const Rail& mRail;
    const SurfaceSet& mSheet;
    nk::Interval mRange;
    std::vector<SetFoot> mFeet;
};

}  // namespace defn
