#pragma once

// Ruled walls that stand on a rail.

#include <defn/cos_fit.h>
#include <defn/msf_header.h>

/// Where a wall stands and which way it points.
struct qb_msf_wall_stance {
    qb_msf_objects base;
    qb_msf_objects rail;
    /// Along the pull direction, turned to the side that the base's normals face, instead of along those normals.
    /// Only such a wall can do without a base.
    bool draft = false;
    nk::Vec3 pull{0, 0, 1};
    /// Stands in for `pull`.
    const nk_spline* pullFunction = nullptr;
    /// The tilt about the rail's tangent in degrees, towards tangent x direction.
    qb_msf_value angle = {};
};

struct qb_msf_wall {
    qb_msf_wall_stance stance;
    qb_msf_value height{1};
    /// The part of the rail, in fractions of its length. Beyond 0 and 1 an open rail goes straight on.
    nk::Interval range{0, 1};
    /// What u keeps pace with; the rail's length when there is none.
    std::optional<defn::FitPace> pace = {};
    double tolerance = 0.01;
};

/// Fills the header's results with one surface for each stretch between the rail's corners: u runs along the rail, and
/// v from it up. Negative when there is no such wall.
DEFN_EXPORT int qb_msf_railWall(const qb_msf_wall& wall, qb_msf_header** header);

/// Non-zero when the base lies to the rail's left, seen from the side of its normals, or to its right if `mirrored`.
DEFN_EXPORT int qb_msf_railWall_rail_flow(const qb_msf_objects& base, const qb_msf_objects& rail, bool mirrored);

/// The fillet section of the largest radius between the base and the wall, at the place and on the side of the wall
/// where it reaches highest: the arc of a ball in the rail's normal plane that touches the base itself (so that a
/// concave base lifts it up the wall) and the ruling, checked at 33 places along the rail. `*section` runs from the
/// floor to the wall, and `*lead` to the section's start from the foot of the ruling on which it ends. The caller owns
/// both. Positive on failure, also when no such ball lies within four times the height that the tangent planes give.
DEFN_EXPORT int qb_msf_fast_rWall_fil_xse(const qb_msf_wall_stance& stance, const qb_msf_value& radius,
                                          nk_spline** lead, nk_spline** section);
