#pragma once

#include <defn/export.h>
#include <nk/Surface.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace defn {

/// The point of a `SurfaceSet` that lies under a target.
struct SetFoot {
    int member = -1;  ///< Which surface or face; -1 for no point.
    nk::Vec2 uv;
    nk::Vec3 point;
    nk::Vec3 normal;      ///< Of unit length, and turned round by the member's flag.
    double height = 0;    ///< How far the target lies along the normal.
    bool inside = false;  ///< On the member itself, not on its extension or in what is trimmed away.
};

/// Surfaces and trimmed faces taken as one sheet, for marching over. Beyond its rim, and over its gaps and holes, the
/// sheet goes on as the natural extension of the nearest member. It holds its own geometry; copies and threads share
/// it.
class DEFN_EXPORT SurfaceSet {
public:
    /// From surfaces, faces and shells, whose faces become members in turn. A flag that is not 0 turns the normals of
    /// its object round; `flags` may be null. Each surface extends by `reach` times its range of parameters.
    /// Nothing when there is no object, or one without a surface.
    static std::optional<SurfaceSet> of(std::span<nk_ob* const> objects, const std::int32_t* flags, double reach = 0.5);

    int size() const;
    /// A closed direction has the periodic form, so that its parameters wrap.
    const nk::Surface& surface(int member) const;
    nk::Box box() const;

    /// The foot on the nearest member, or on its extension. No point for a target that is not finite.
    SetFoot closest(const nk::Vec3& target) const;
    /// The nearest point of the members themselves, within their trimming.
    nk::Vec3 nearestPoint(const nk::Vec3& target) const;
    /// The foot that `previous` moves to with its target: a few evaluations while it stays inside its member, and a
    /// search of the neighbours when it leaves. Without a previous point it is `closest`.
    SetFoot follow(const nk::Vec3& target, const SetFoot& previous) const;
    /// The surface's curve that passes the foot with the velocity nearest to `direction`, with three derivatives.
    /// It lies in the plane of that direction and the normal.
    nk::CurvePoint normalSection(const SetFoot& foot, const nk::Vec3& direction) const;

private:
    class Member;

    SurfaceSet() = default;
    /// The distance of each member's box with its index, the nearest first.
    std::vector<std::pair<double, int>> membersByDistance(const nk::Vec3& target) const;
    SetFoot nearest(const nk::Vec3& target, const SetFoot& extended) const;

    std::shared_ptr<const std::vector<Member>> mMembers;
};

}  // namespace defn
