#pragma once

// The routines behind the exported u and v pairs, and the walks over a control net that they share.

#include <defn/surface_utils.h>
#include <nk/nodes.h>

#include <vector>

namespace quillory {

/// The flags that name the two ends of a direction.
constexpr int startFlag(nk::Direction direction) { return direction == nk::Direction::U ? 1 : 4; }
constexpr int endFlag(nk::Direction direction) { return direction == nk::Direction::U ? 2 : 8; }
constexpr int bothEnds(nk::Direction direction) { return startFlag(direction) | endFlag(direction); }

void pileKnots(nk_surface* srf, nk::Direction direction, int flags);
void unpileKnots(nk_surface* srf, nk::Direction direction, int flags, const double* start, const double* end);
void fillMultipleKnots(nk_surface* srf, nk::Direction direction);
void raiseDegree(nk_surface* srf, nk::Direction direction, int degree, bool fixMultiplicity);
nk_surface* trimmedCopy(const nk_surface* srf, nk::Direction direction, double a, double b);
void mapKnots(nk_surface* srf, nk::Direction direction, double a, double b);

/// Raises the lower degree of the two to the higher.
void matchDegrees(nk_surface& a, nk_surface& b, nk::Direction direction, bool fixMultiplicity);

/// Inserts `t` until it has this multiplicity.
void addKnot(nk_surface& srf, nk::Direction direction, double t, int multiplicity);

struct KnotRun {
    double value;
    int multiplicity;
};

/// The distinct knots strictly inside the domain.
std::vector<KnotRun> innerKnots(const nk_surface& srf, nk::Direction direction);

/// The values of a control point: its coordinates, and its weight if it has one.
inline int cvWidth(const nk_surface& srf) { return srf.dim + (nk::rationalityOf(srf) != NK_POLYNOMIAL); }

inline double weightOf(const nk_surface& srf, const double* cv) { return nk::rationalityOf(srf) ? cv[srf.dim] : 1.0; }

/// Coordinate `k` of a control point in space; 0 for a premultiplied point without weight.
inline double cartesianCoordinate(const nk_surface& srf, const double* cv, int k) {
    if (nk::rationalityOf(srf) != NK_PREMULTIPLIED) return cv[k];
    return cv[srf.dim] == 0 ? 0 : cv[k] / cv[srf.dim];
}

inline nk::Vec3 positionOf(const nk_surface& srf, const double* cv) {
    nk::Vec3 position;
    for (int k = 0; k < std::min(srf.dim, 3); ++k) position[k] = cartesianCoordinate(srf, cv, k);
    return position;
}

/// The node of control point (`i`, `j`), when a block of `nu` x `nv` control points starts there.
inline nk_snode* findBlock(const nk_surface* srf, int i, int nu, int j, int nv) {
    if (i < 0 || j < 0 || nu < 1 || nv < 1 || nu > MS_cv_u_count(srf) - i || nv > MS_cv_v_count(srf) - j)
        return nullptr;
    return MS_cv_find(srf, i, j);
}

/// Calls `visit(i, j, node)` for the `nu` x `nv` nodes from `corner` on, u fastest.
template <class Visit>
void forEachInBlock(nk_snode* corner, int nu, int nv, Visit&& visit) {
    for (int j = 0; corner && j < nv; ++j, corner = corner->nextV) {
        nk_snode* node = corner;
        for (int i = 0; node && i < nu; ++i, node = node->nextU) visit(i, j, *node);
    }
}

/// Calls `visit` with the corresponding nodes of several grids, u fastest, as far as all of them reach.
template <class Visit, class... Node>
void forEachInStep(Visit&& visit, Node*... row) {
    const auto alongRow = [&](Node*... node) {
        for (; (node && ...); ((node = node->nextU), ...))
            if ((node->cv && ...)) visit(*node...);
    };
    for (; (row && ...); ((row = row->nextV), ...)) alongRow(row...);
}

}  // namespace quillory
