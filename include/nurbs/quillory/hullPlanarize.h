#pragma once

// Making hulls, the rows and columns of a control net, planar. Control points move in place; weights stay.

#include <nk/records.h>
#include <plinth/Matrix.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skVek::hullPlanarize {

struct Hull {
    nk_surface* surface = nullptr;
    nk_snode* node = nullptr;  ///< Any node of the line.
    bool uDirection = false;   ///< The line runs along u.
    /// The frame in which the plane is found and the points are moved.
    skLinear::AffineMatrix transform = {};
};

/// Any other value means `kHullBoth`: first the lines along v, then those along u.
enum HullDirection : int { kHullV = 0, kHullU = 1, kHullBoth = 2 };

/// How a control point reaches the plane; any other value means `kProjectNext`. Except with `kProjectNormal`, an outer
/// line always slides along its inner neighbour. A point that cannot slide onto the plane is projected.
enum ProjectMethod : int {
    kProjectNearEdge = 0,  ///< Along the neighbour on the side with fewer lines.
    kProjectNormal = 1,
    kProjectPrevious = 2,
    kProjectNext = 3,
    kProjectSteepest = 4,  ///< Along the neighbour that lies closer to the plane's normal.
};

/// Moves all the lines into one plane through their two farthest ends: the one that fits them best with `fitPlane`,
/// otherwise the one that holds `direction`. Returns true.
QUILLORY_EXPORT bool planarize(sk::list<Hull>& hulls, bool fitPlane, const skLinear::Vector& direction,
                               ProjectMethod method);

/// Moves each chosen line of each surface into a plane of its own. Returns true.
QUILLORY_EXPORT bool planarizeAll(sk::list<nk_surface*>& surfaces, bool fitPlane, const skLinear::Vector& direction,
                                  HullDirection lines, bool includeFirstAndLast, ProjectMethod method);

}  // namespace skVek::hullPlanarize
