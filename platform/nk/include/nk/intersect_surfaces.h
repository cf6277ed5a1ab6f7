#pragma once

// Where two surfaces cross, or touch within a tolerance. Each branch is reported once, also along a seam or an edge.
// Where the surfaces coincide over an area, the result is the edges that bound that area; a side on which they part
// smoothly is not traced. Where two branches cross, they may be joined either way, or stop some tolerances short.

#include <nk/Spline.h>
#include <nk/Surface.h>
#include <nk/objects.h>

#include <array>
#include <optional>

namespace nk {

/// One connected curve, as cubic splines whose common parameter is close to the arc length from 0 on. A new spline
/// starts where the branch passes a seam, a pole or a crease. An end on a boundary has exactly its parameter.
struct SurfaceBranch {
    std::vector<Spline> curve;
    std::array<std::vector<Spline>, 2> pcurves;  ///< On the first and on the second surface.
    bool closed = false;
};

/// A place where the surfaces meet but share no curve.
struct SurfaceTouch {
    Vec3 point;
    std::array<Vec2, 2> uv;
};

struct SurfaceIntersection {
    std::vector<SurfaceBranch> branches;
    std::vector<SurfaceTouch> points;
};

/// Nothing unless both surfaces are valid with positive weights and the tolerance is positive, or when a branch needs
/// too many steps. A tolerance below 1e-11 of the coordinates is raised to that.
NK_EXPORT std::optional<SurfaceIntersection> intersect(const Surface& first, const Surface& second, double tolerance);

}  // namespace nk

/// One branch as records.
struct nk_xss_segment {
    nk::Owned<nk_curve> curve;
    std::array<nk::Owned<nk_curve>, 2> pcurves;  ///< On the first and on the second surface.
    /// The branch on the first surface as short runs of (u, v) points, each about a 256th of the domain at most.
    std::vector<std::vector<nk::Vec2>> runs;
};

/// Two surfaces, which stay the caller's, and their intersection. `nk_delete` frees it too.
struct nk_xss_Hsegs : nk_result {
    const nk_surface* surface1 = nullptr;
    const nk_surface* surface2 = nullptr;
    double tolerance = 0;
    std::vector<nk_xss_segment> segments;
    std::vector<nk::SurfaceTouch> points;
};

/// A header without results; null for a missing surface. Its tolerance is the smaller of the two that is positive, or
/// else `NK_tol_dist`. The last three arguments are ignored.
NK_EXPORT nk_xss_Hsegs* nk_bld_xss_Hsegs(const nk_surface* surface1, const nk_surface* surface2, double pointTolerance,
                                         double curveTolerance, int = 0, int = 0, int = 0);
/// Replaces the header's results. `*error`, if given, is non-zero on failure, which leaves none. `flag` is ignored.
NK_EXPORT void nk_xss_3cvs(nk_xss_Hsegs* header, int flag, int* error);
/// Frees the results alone.
NK_EXPORT void nk_db_Hsegs_contents(nk_xss_Hsegs* header);
/// Frees the header with its results and clears the pointer.
NK_EXPORT void nk_db_Hsegs(nk_xss_Hsegs** header);
