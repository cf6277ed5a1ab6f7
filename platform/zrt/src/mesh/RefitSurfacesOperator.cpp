#include <nk/face_queries.h>
#include <nk/faces.h>
#include <nk/nk.h>
#include <nk/reshape.h>
#include <parlo/tolerances.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>
#include <zrt/RefitSurfacesOperator.h>

#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/records.h"
#include "tools/sampling.h"

#include <set>

namespace skZRT {

using nk::Vec3;

namespace {

/// The edges that have one triangle only, each as its two vertices in increasing order.
std::set<std::pair<int, int>> borderEdgesOf(const skGeom::MeshBoundaries& boundaries) {
    std::set<std::pair<int, int>> edges;
    for (int loop = 0; loop < boundaries.numBoundaries(); ++loop) {
        const std::span<const int> vertices = boundaries.boundary(loop);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const int a = vertices[i], b = vertices[(i + 1) % vertices.size()];
            edges.emplace(std::min(a, b), std::max(a, b));
        }
    }
    return edges;
}

struct Projection {
    const skGeom::CompactMesh& mesh;
    const skGeom::TriangleTree& tree;
    std::set<std::pair<int, int>> borderEdges;
    /// Nothing for the closest point, and zero for the surface's normal.
    std::optional<Vec3> direction;

    /// The foot on the plane of the nearest triangle; nothing beyond a border edge of that triangle, where the mesh
    /// says nothing and the surface goes on as it bends least.
    std::optional<Vec3> closest(const Vec3& point) const {
        const auto hit = tree.closest(toPoint(point));
        if (!hit) return {};
        const int* corners = mesh.getTriangle(hit->coord.triangle);
        const Vec3 area = areaNormalOf(mesh, hit->coord.triangle), normal = normalized(area);
        const Vec3 foot = point + dot(nk::toVec(hit->point) - point, normal) * normal;
        for (int k = 0; k < 3; ++k) {
            const int a = corners[(k + 1) % 3], b = corners[(k + 2) % 3];
            const bool outside = dot(cross(vertexOf(mesh, a) - foot, vertexOf(mesh, b) - foot), area) < 0;
            if (outside && borderEdges.contains({std::min(a, b), std::max(a, b)})) return {};
        }
        return foot;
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
                                borderEdgesOf(*mCache->getBoundaries(*mMesh)),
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
