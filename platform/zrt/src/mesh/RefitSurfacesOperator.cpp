#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <nk/reshape.h>
#include <parlo/tolerances.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>
#include <zrt/RefitSurfacesOperator.h>

#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/records.h"
#include "tools/sampling.h"

namespace skZRT {

using nk::Vec3;

namespace {

struct Projection {
    const skGeom::CompactMesh& mesh;
    const skGeom::TriangleTree& tree;
    /// Nothing for the closest point, and zero for the surface's normal.
    std::optional<Vec3> direction;

    /// The foot on the plane of the nearest triangle, so that a point beyond the mesh's rim is not drawn in to it.
    std::optional<Vec3> closest(const Vec3& point) const {
        const auto hit = tree.closest(toPoint(point));
        if (!hit) return {};
        const Vec3 normal = normalized(areaNormalOf(mesh, hit->coord.triangle));
        return point + dot(nk::toVec(hit->point) - point, normal) * normal;
    }

    std::optional<Vec3> along(const Vec3& point, const Vec3& line) const {
        if (line == Vec3{}) return {};
        auto hit = tree.firstHit(toPoint(point), toVector(line));
        const auto behind = tree.firstHit(toPoint(point), toVector(-line));
        if (!hit || (behind && behind->distance < hit->distance)) hit = behind;
        return hit ? std::optional(nk::toVec(hit->point)) : std::nullopt;
    }

    std::vector<Target> targetsFor(const nk::Surface& surface, const nk_face* face) const {
        const std::optional<nk::TrimRegion> region = face ? std::optional(nk::TrimRegion(face)) : std::nullopt;
        std::vector<Target> targets;
        for (const nk::Vec2 uv : samplesOf(surface)) {
            if (region && !region->contains(uv)) continue;
            const Vec3 point = surface.point(uv);
            const std::optional<Vec3> target =
                !direction ? closest(point) : along(point, *direction == Vec3{} ? surface.normal(uv) : *direction);
            if (target) targets.push_back({uv, *target});
        }
        return targets;
    }
};

/// A copy of the face on another surface, with new model curves for its edges.
FaceHandle carriedOnto(const nk_face* original, const nk_surface* surface) {
    FaceHandle face(nk_copy(original));
    nk_delete(&face->surface);
    face->surface = nk_copy(surface);
    nk_boxdel(face.get());
    for (nk_boundary* boundary : nk::ring(face->first)) {
        for (nk_tedge* edge : nk::ring(boundary->first)) {
            if (!edge->curve) continue;
            nk_delete(&edge->curve);
            edge->curve = nk_crv_srf_xyz_uv(surface, edge->pcurve, get_trim_crv_fit_tolerance(), nullptr);
            if (!edge->curve) return {};
            if (edge->reversed) nk_crv_rev_dir(edge->curve);
        }
    }
    return face;
}

}  // namespace

bool RefitSurfacesOperator::run() {
    mResults.clear();
    if (!mMesh || mInputs.empty() || mMinDegree > NK_MAX_DEGREE) return false;
    const Projection projection{*mMesh, mCache->getOctreeTris(*mMesh)->tree(),
                                mProject ? std::optional(nk::toVec(mDirection)) : std::nullopt};
    Objects results;
    for (const auto& input : mInputs) {
        const nk_face* face = input.second.get();
        nk::Surface start = valueOf(input.first || !face ? input.first.get() : face->surface);
        if (!start.valid()) return false;
        for (const nk::Direction direction : {nk::Direction::U, nk::Direction::V})
            start = nk::elevated(start, direction, mMinDegree > 0 ? mMinDegree : 3);
        const auto targetsFor = [&](const nk::Surface& surface) { return projection.targetsFor(surface, face); };
        const auto fitted = fitToTargets(start, {targetsFor, mSmooth ? mSmoothFactor : 0, mDifference});
        if (!fitted) return false;
        const SurfaceHandle surface = handleOf(*fitted);
        results.emplace_back(surface, face ? carriedOnto(face, surface.get()) : FaceHandle());
        if (face && !results.back().second) return false;
    }
    mResults = std::move(results);
    return true;
}

}  // namespace skZRT
