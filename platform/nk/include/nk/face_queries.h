#pragma once

// Where a point lies with respect to a trimmed face. Nothing is written, so threads may share the face.

#include <nk/Spline.h>
#include <plinth/Point.h>

#include <optional>
#include <span>

/// What `nk_act_pt_face` finds.
enum nk_containment : int { NK_OUTSIDE = -2, NK_ON_BOUNDARY = -1, NK_INSIDE = 0 };

namespace nk {

/// The trimmed region of a parameter plane, prepared for many queries. Gaps between edges count as straight lines,
/// and slits enclose nothing.
class NK_EXPORT TrimRegion {
public:
    /// What the ring of `boundaries` encloses.
    explicit TrimRegion(const nk_boundary* boundaries);
    /// A face without boundaries covers its surface's domain.
    explicit TrimRegion(const nk_face* face);
    /// What these loops enclose together.
    explicit TrimRegion(std::span<nk_boundary* const> loops);
    /// What the ring of `boundaries` encloses, as far as the classification of `uv` goes: loops whose boxes stay clear
    /// of it are left out.
    static TrimRegion around(const nk_boundary* boundaries, Vec2 uv);
    /// What this loop alone encloses, whichever way it runs.
    static TrimRegion ofLoop(const nk_boundary* boundary);

    /// `margin` is how near the boundary, in u and in v, counts as on it.
    nk_containment classify(Vec2 uv, Vec2 margin) const;
    /// With a margin that only allows for rounding.
    nk_containment classify(Vec2 uv) const;
    /// Points of the boundary are inside.
    bool contains(Vec2 uv) const { return classify(uv) != NK_OUTSIDE; }

private:
    struct Piece {
        Spline spline;
        Box box;
        Vec2 start, end;
    };

    TrimRegion() = default;
    void addLoop(std::vector<Spline> splines);

    std::vector<std::vector<Piece>> mLoops;
    Box mBox;
};

/// Where `uv` lies in `region`, a region of `surface`, within `tolerance`, a distance in model space; nothing where the
/// surface cannot be evaluated. What `nk_act_pt_face` finds, for many points of one face.
NK_EXPORT std::optional<nk_containment> classify(const nk_surface* surface, const TrimRegion& region, Vec2 uv,
                                                 double tolerance);

/// The area that a loop encloses in (u, v): positive when it runs anticlockwise.
NK_EXPORT double signedArea(const nk_boundary* boundary);

struct FaceFoot {
    Vec2 uv;
    Vec3 point;
    double distance = kInfinity;
    nk_tedge* edge = nullptr;  ///< Set when the trimming keeps the point from coming any closer.
};

/// The closest point of the trimmed face; nothing without a surface.
NK_EXPORT std::optional<FaceFoot> closestPoint(const nk_face* face, const Vec3& target);

}  // namespace nk

/// Non-zero when (u, v) lies in the face or on its boundary. `*error`, if given, is non-zero for a null face.
NK_EXPORT int nk_q_f_uv_act(const nk_face* face, double u, double v, int* error = nullptr);
/// The same for the region of the whole ring of `boundary`, holes included.
NK_EXPORT int nk_bnd_active(double u, double v, const nk_boundary* boundary, int* error = nullptr);
/// Sets `*where` to the `nk_containment` of `uv`; `tolerance` is a distance in model space. Returns 0 on success.
NK_EXPORT int nk_act_pt_face(const nk_face* face, const double* uv, double tolerance, int* where);
/// `NK_OUTER` for an anticlockwise loop, `NK_INNER` for a clockwise one or a mere slit, `NK_UNCLASSIFIED` without
/// edges.
NK_EXPORT int nk_q_bnd_type(const nk_boundary* boundary);

namespace skNK {

/// `nk::closestPoint` of a face. Returns 0 on success.
NK_EXPORT int closestPoint(const nk_face* face, const skLinear::Point& target, skLinear::Point2& uv,
                           nk_tedge** edge = nullptr, double* distance = nullptr);

}  // namespace skNK
