/*
 * Measures how far along a ray a whole surface lies, giving -1 when nothing is met. One class
 * hands a copy of the surface to the nk ray routine and picks the nearest of its hits. The other
 * prepares a forest of Bezier trees or, if that cannot be built, a list of patches, and searches
 * one direction at a time. Both public overloads end in realIntersect, and the surface must have
 * been set before. What is built during a search can be kept to speed up later rays.
 */
#include <quillory/TraySurfaceIntersect.h>

#include <quillory/TrayPatchIntersect.h>
#include <quillory/ms_bez_tree.h>

#include "surface/bezier_spans.h"

#include <defn/surface_utils.h>
#include <nk/intersect_ray.h>
#include <nk/nodes.h>
#include <nk/ring.h>

namespace {

// Negative, so that callers can tell a miss from a hit at distance 0.
constexpr double kNoHit = -1.0;

bool isRayQuery(const DoubleVec& origin, const DoubleVec& direction, const DoubleVec* uv) {
    return uv && uv->length() >= 2 && origin.length() >= 3 && direction.length() >= 3;
}

// The nk and MS routines read plain arrays. The temporary array lasts until the end of the call it
// is passed to. The vector must have three entries, which isRayQuery checks first.
std::array<double, 3> coordinatesOf(const DoubleVec& vector) { return {vector[0], vector[1], vector[2]}; }

void setParameters(DoubleVec& uv, const double* values) {
    uv[0] = values[0];
    uv[1] = values[1];
}

// Gives null for a null forest or a failed allocation. The reset works on the tree just assigned,
// so it has to follow the assignment.
MS_BEZ_FOREST* copyRoots(const MS_BEZ_FOREST* forest) {
    MS_BEZ_FOREST* copy = forest ? MS_bez_forest_new(forest->count) : nullptr;
    for (int i = 0; copy && i < copy->count; ++i) {
        copy->trees[i] = forest->trees[i];
        MS_bez_tree_default(&copy->trees[i], nullptr, 0);
    }
    return copy;
}

}  // namespace

TraySurfaceIntersect::~TraySurfaceIntersect() = default;

double TraySurfaceIntersect::intersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance,
                                       double limit, DoubleVec* uv, int* side) {
    return realIntersect(origin, direction, tolerance, limit, uv, side);
}

double TraySurfaceIntersect::intersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance,
                                       DoubleVec* uv, int* side) {
    return realIntersect(origin, direction, tolerance, -1.0, uv, side);
}

TraySurfaceNK::TraySurfaceNK(nk_surface* surface) { TraySurfaceNK::setSurface(surface); }

TraySurfaceNK::TraySurfaceNK(const TraySurfaceNK& other) : TraySurfaceNK(other.mSurface) {}

TraySurfaceNK& TraySurfaceNK::operator=(const TraySurfaceNK& other) {
    // Assigning to itself must be skipped, because setSurface frees the held surface before it
    // copies the argument.
    if (this != &other) TraySurfaceNK::setSurface(other.mSurface);
    return *this;
}

TraySurfaceNK::~TraySurfaceNK() { cleanUp(); }

// Drops the search tree along with the old surface, since it was built for that one. The caller
// keeps ownership of the argument.
int TraySurfaceNK::setSurface(nk_surface* surface) {
    cleanUp();
    mSurface = MS_copy(surface);
    return mSurface != nullptr;
}

double TraySurfaceNK::realIntersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance, double limit,
                                    DoubleVec* uv, int* side) {
    nk_rsxd* hits = nullptr;
    // The query check comes first because coordinatesOf reads three entries. The tree is passed by
    // address, so it can serve the next ray too.
    if (!isRayQuery(origin, direction, uv) ||
        nk_x_ray_srf_eps(coordinatesOf(origin).data(), coordinatesOf(direction).data(), mSurface, side != nullptr,
                         tolerance, &mTree, &hits) != 0 ||
        !hits)
        return kNoHit;
    // Copied by value, because the ring is freed before the parameters are read.
    nk_rsxd nearest = *hits;
    // Compared by magnitude, as t is negative for a hit behind the origin.
    for (const nk_rsxd* hit : nk::ring(hits))
        if (std::abs(hit->t) < std::abs(nearest.t)) nearest = *hit;
    nk_db_rsxd(&hits);

    setParameters(*uv, nearest.uv);
    // t counts multiples of the direction: t = -2 with a direction of length 3 gives distance 6
    // and side 0.
    const double distance = std::abs(nearest.t) * std::hypot(direction[0], direction[1], direction[2]);
    if (side) *side = nearest.t >= 0;
    // By now uv and side are already written, even if the hit lies beyond the limit. A limit of
    // zero or less means none.
    return limit > 0 && distance > limit ? kNoHit : distance;
}

void TraySurfaceNK::cleanUp() {
    nk_db_srf(&mSurface);
    nk_spa_tr_del(&mTree);
}

TraySurfaceRecursive::TraySurfaceRecursive() = default;

TraySurfaceRecursive::TraySurfaceRecursive(nk_surface* surface) { TraySurfaceRecursive::setSurface(surface); }

TraySurfaceRecursive::TraySurfaceRecursive(const TraySurfaceRecursive& other) : TraySurfaceIntersect(other) {
    *this = other;
}

TraySurfaceRecursive& TraySurfaceRecursive::operator=(const TraySurfaceRecursive& other) {
    // cleanUp would otherwise destroy the trees and patches that are about to be copied.
    if (this == &other) return *this;
    cleanUp();
    mCache = other.mCache;
    mForest = copyRoots(other.mForest);
    for (const auto& patch : other.mPatches) mPatches.push_back(std::make_unique<TrayPatchIntersect>(*patch));
    return *this;
}

TraySurfaceRecursive::~TraySurfaceRecursive() { cleanUp(); }

int TraySurfaceRecursive::setSurface(nk_surface* surface) {
    cleanUp();
    if (!nk::hasNodes(surface)) return 0;
    mForest = MS_bez_forest_B_surface(surface);
    // The patches are filled only if there is no forest, so a search uses one or the other.
    if (mForest) return 1;
    // TrayPatchIntersect takes only rational spans, so a copy is converted and the caller's
    // surface stays as it was.
    const nk::Owned<nk_surface> rational(nk_copy(surface));
    nk_srf_to_rat(rational.get());
    return rational && quillory::forEachBezierSpan(*rational, [this](nk_surface& bezier) {
               mPatches.push_back(std::make_unique<TrayPatchIntersect>(&bezier));
               return true;
           });
}

double TraySurfaceRecursive::realIntersect(const DoubleVec& origin, const DoubleVec& direction, double tolerance,
                                           double limit, DoubleVec* uv, int* side) {
    // Written as a negation so that a NaN tolerance is refused too.
    if (!isRayQuery(origin, direction, uv) || !(tolerance > 0)) return kNoHit;
    const double ahead = intersectOneWay(origin, direction, tolerance, limit, uv);
    if (!side) return ahead;
    *side = 1;
    // From a point on the surface, the search backwards would only find the same box again.
    if (ahead >= 0 && ahead <= tolerance) return ahead;
    // A hit ahead limits the search backwards: with 5 ahead, a hit at 3 behind wins and replaces
    // uv. If nothing nearer is found, uv still holds the values from ahead.
    const double behind = intersectOneWay(origin, -direction, tolerance, ahead >= 0 ? ahead : limit, uv);
    if (behind < 0) return ahead;
    *side = 0;
    return behind;
}

double TraySurfaceRecursive::intersectOneWay(const DoubleVec& origin, const DoubleVec& direction, double tolerance,
                                             double limit, DoubleVec* uv) {
    if (!isRayQuery(origin, direction, uv) || !(tolerance > 0)) return kNoHit;
    // With Cache::None each patch drops its children on return. Cache::Hit keeps the trees of
    // patches that were hit, and other settings keep all of them.
    const bool keep = mCache != Cache::None;
    if (mForest) {
        double parameters[2];
        const double distance = MS_bez_forest_intersect(coordinatesOf(origin).data(), coordinatesOf(direction).data(),
                                                        mForest, tolerance, parameters, keep);
        if (distance < 0 || (limit >= 0 && distance > limit)) return kNoHit;
        setParameters(*uv, parameters);
        return distance;
    }

    bool hit = false;
    // Each hit lowers best for the patches that follow: with a limit of 10 and a hit at 7, a later
    // patch at 8 counts as a miss.
    double best = limit;
    for (const auto& patch : mPatches) {
        if (patch->intersect(origin, direction, &best, tolerance, uv, keep))
            hit = true;
        else if (mCache == Cache::Hit)
            patch->freeBelow();
    }
    return hit ? best : kNoHit;
}

void TraySurfaceRecursive::cleanUp() {
    MS_bez_forest_free(&mForest);
    mPatches.clear();
}
