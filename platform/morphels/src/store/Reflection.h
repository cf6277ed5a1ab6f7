#pragma once

#include "store/PersistentArray.h"
#include "store/Vec3.h"

namespace morphels {

using Index = morphels_Index;
using Kind = morphels_TopoType;
inline constexpr Index kNone = morphels_kNone;

/// An entry of a map between elements.
struct Mapped {
    Index index = kNone;
};

/// A symmetry of a mesh: a motion of space, and the map of elements that it induces. Both halves are stored in full.
/// A connected part that the motion does not carry onto the mesh has no images.
struct Reflection {
    enum class Type : std::uint32_t { Axial, Radial };

    Type type = Type::Axial;
    Vec3 origin;
    /// The mirror's unit normal, or the unit axis about which the mesh turns anticlockwise by one `order`th.
    Vec3 axis;
    std::uint32_t order = 2;

    /// False, with empty maps, once an edit has broken the symmetry.
    bool valid = true;
    /// How far a point may lie from where the motion puts its counterpart.
    double tolerance = 0;
    /// A mirror reverses the winding: the image of the link from a to b runs from b's image to a's.
    PersistentArray<Mapped> linkImages;
    PersistentArray<Mapped> vertImages;

    bool isMirror() const { return type == Type::Axial; }
    Vec3 mapVector(const Vec3& v) const;
    Vec3 mapPoint(const Vec3& p) const { return origin + mapVector(p - origin); }
    /// Whether the motion takes `point` to `image`.
    bool carries(const Vec3& point, const Vec3& image) const;
    /// Whether the two stand for one symmetry; mirrors may face opposite ways.
    bool coincidesWith(const Reflection& other) const;
    void invalidate();
};

}  // namespace morphels
