/*
 * Picks surfaces and meshes with a ray and records where it meets them. The ray is taken into the
 * object's space with the inverse transform, intersected there, and the point found is brought
 * back by hit. Shells are never hit.
 */
#include <quillory/Pick.h>

#include <nk/eval.h>
#include <nk/intersect_ray.h>
#include <quillory/mo_trim_face.h>
#include <strata/MeshQueries.h>
#include <strata/Octree.h>

#include <optional>

namespace skVek {

using namespace skLinear;

namespace {

std::optional<Point2> nearestHit(const Point& origin, const Vector& direction, nk_surface* surface) {
    nk_rsxd* hits = nullptr;
    std::optional<Point2> nearest;
    if (nk_x_ray_srf_eps(origin.data(), direction.data(), surface, 0, 0.0001, nullptr, &hits) == 0 && hits)
        nearest = Point2(hits->uv);  // They come in order along the ray.
    // Runs on the failing paths too, so the list is released whatever the result.
    nk_db_rsxd(&hits);
    return nearest;
}

/// A thin square box around the first `length` of a ray.
skGeom::Frustum rayFrustum(const Point& origin, const Normal& direction, double length) {
    Vector across(-direction[1], direction[0], 0);
    // A ray along z has no part in the xy plane to turn, so this gives another perpendicular: for
    // (0,0,1) it is (-1,0,0).
    if (across.length() < epsilonTol) across = Vector(-direction[2], direction[0], 0);
    const double halfWidth = std::max(0.001, 0.01 * length);
    const Vector a = across.normalized() * halfWidth;
    // As the direction has unit length and is perpendicular to `a`, `b` is as long as `a` and the
    // section is square.
    const Vector b = cross(direction, a);
    const Point end = origin + direction * length;
    return {{origin - a + b, end - a + b, origin + a + b, end + a + b, origin + a - b, end + a - b, origin - a - b,
             end - a - b}};
}

}  // namespace

bool RayPick::evalSurface(nk_surface* surface, nk_face* face) {
    const std::optional<Point2> uv = nearestHit(mOrigin * mInverse, mDirection * mInverse, surface);
    // A hit on a part of the face that is trimmed away counts as a miss.
    if (!uv || (face && !TR_f_uv_active(face, (*uv)[0], (*uv)[1]))) return false;
    double point[4] = {0, 0, 0, 1};
    return nk_eval_srf_0((*uv)[0], (*uv)[1], surface, point) && hit(Point(point));
}

bool RayPick::evalMesh(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                       const skGeom::MeshAdjTris& adjacency) {
    const skGeom::Frustum frustum =
        rayFrustum(mOrigin * mInverse, mDirection * mInverse, octree.getRoot().box.diagonalLength());
    PointFlt point;
    return skGeom::meshRayIntersect(mesh, octree, adjacency, frustum, point, nullptr) && hit(Point(point));
}

bool RayPick::evalShell(nk_shell*) { return false; }

// Returns true so that it can close the condition chains of the evaluators.
bool RayPick::hit(const Point& inObject) {
    mHits.push_back({mItem, inObject * mTransform});
    return true;
}

}  // namespace skVek
