#pragma once

#include <defn/SurfaceSet.h>

namespace defn {

/// A ball on the normals' side of a floor and a wall, which it touches.
struct Ball {
    nk::Vec3 centre;
    double radius = 0;
    SetFoot floor = {}, wall = {};

    /// The way it rolls.
    nk::Vec3 heading() const { return normalized(cross(wall.normal, floor.normal)); }
};

struct Corner {
    SurfaceSet floor, wall;
    double tolerance;

    /// The ball of this radius that `seed` settles to, with its centre in the plane through `origin` that has this
    /// unit `normal`; anywhere near when that is zero. Nothing unless the ball heads to the normal's side.
    std::optional<Ball> settle(Ball seed, double radius, const nk::Vec3& origin, const nk::Vec3& normal) const;
};

/// The point of the foot's surface, trimmed or not, that is nearest to a foot which may lie on its extension.
nk::Vec3 withinRim(const SurfaceSet& sheet, const SetFoot& foot);
/// The same within the sheet's trimming.
nk::Vec3 withinTrim(const SurfaceSet& sheet, const SetFoot& foot);

}  // namespace defn
