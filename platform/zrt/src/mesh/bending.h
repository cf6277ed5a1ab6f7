#pragma once

#include <nk/Vec.h>

#include <optional>
#include <span>

namespace skZRT {

/// How sharply a mesh bends about a vertex: the second-order terms of the quadric height over the vertex's tangent
/// plane that fits its neighbours best, through the vertex.
struct Bending {
    nk::Vec3 across, along;
    double xx = 0, xy = 0, yy = 0;
    /// How far the neighbours lie from the quadric, in the root mean square: how rough the mesh is about the vertex,
    /// or how sharply it folds there, as at the apex of a cone, which no smooth surface follows.
    double roughness = 0;

    /// The second derivative of the height along a direction, at right angles to the normal or not.
    double alongDirection(const nk::Vec3& direction) const {
        const double x = dot(direction, across), y = dot(direction, along), length2 = x * x + y * y;
        return length2 > 0 ? 2 * (xx * x * x + xy * x * y + yy * y * y) / length2 : 0;
    }
};

/// The bending about the vertex at `at` over the plane square to the unit `normal`, fitted to the vertices that `near`
/// numbers in `vertices`; nothing for fewer than five of them, or for points that no quadric height decides, as on a
/// line.
std::optional<Bending> bendingOver(const nk::Vec3& at, const nk::Vec3& normal, std::span<const int> near,
                                   std::span<const nk::Vec3> vertices);

}  // namespace skZRT
