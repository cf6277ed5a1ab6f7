#include <nk/closest.h>
#include <nk/reshape.h>
#include <zrt/SurfaceMeshApproxOperator.h>
#include <zrt/smoothing.h>

#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/principal_axes.h"
#include "tools/records.h"

namespace skZRT {

using nk::toVec;
using nk::Vec3;
using skLinear::ParamPlane;

namespace {

constexpr double kExtrapolation = 0.05;

std::vector<Vec3> verticesOf(const skGeom::CompactMesh& mesh) {
    std::vector<Vec3> vertices;
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) vertices.push_back(vertexOf(mesh, vertex));
    return vertices;
}

nk::Vec2 coordinatesIn(const ParamPlane& plane, const Vec3& point) {
    const Vec3 offset = point - toVec(plane.origin);
    return {dot(offset, toVec(plane.u)), dot(offset, toVec(plane.v))};
}

nk::Rect rectangleAround(std::span<const Vec3> points, const ParamPlane& plane) {
    nk::Box box;
    for (const Vec3& point : points) {
        const nk::Vec2 at = coordinatesIn(plane, point);
        box.add(Vec3{at.x, at.y, 0});
    }
    return {{box.min.x, box.max.x}, {box.min.y, box.max.y}};
}

/// Turned about its normal to make the rectangle around the points smallest: a square has no principal directions.
ParamPlane turnedToFit(ParamPlane plane, std::span<const Vec3> points) {
    constexpr int kTrials = 4;
    double least = nk::kInfinity;
    for (double step = nk::kPi / (4 * kTrials); step > 1e-5; step /= kTrials) {
        const ParamPlane start = plane;
        for (int trial = -kTrials; trial <= kTrials; ++trial) {
            const double cosine = std::cos(trial * step), sine = std::sin(trial * step);
            const ParamPlane turned{start.origin, start.u * cosine + start.v * sine, start.v * cosine - start.u * sine};
            const nk::Rect rectangle = rectangleAround(points, turned);
            if (const double area = rectangle.u.length() * rectangle.v.length(); area < least) {
                least = area;
                plane = turned;
            }
        }
    }
    return plane;
}

/// Whether no two triangles face the plane from opposite sides, so that the plane sees the whole mesh: beyond the
/// rim of a cap deeper than a hemisphere, say, the plane would see the mesh's inside over its outside.
bool isSeenWholeFrom(const ParamPlane& plane, const skGeom::CompactMesh& mesh) {
    const Vec3 normal = toVec(cross(plane.u, plane.v));
    bool towards = false, away = false;
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const double facing = dot(areaNormalOf(mesh, triangle), normal);
        (facing > 0 ? towards : away) |= facing != 0;
    }
    return !(towards && away);
}

bool isConvex(const Vec3 (&corners)[4]) {
    const Vec3 normal = cross(corners[2] - corners[0], corners[3] - corners[1]);
    for (int i = 0; i < 4; ++i)
        if (!(dot(cross(corners[(i + 1) % 4] - corners[i], corners[(i + 3) % 4] - corners[i]), normal) > 0))
            return false;
    return true;
}

/// The vertices that lie over the flat patch, each with the parameters of its foot.
std::vector<Target> targetsOver(const nk::Surface& patch, std::span<const Vec3> vertices) {
    constexpr double kMargin = 0.02;
    constexpr nk::Interval kReach{-2 * kMargin, 1 + 2 * kMargin};
    std::vector<Target> targets;
    for (const Vec3& vertex : vertices) {
        const nk::Vec2 uv = nk::closestPointNear(patch, vertex, {0.5, 0.5}, {kReach, kReach}).uv;
        if (patch.domain().contains(uv, kMargin)) targets.push_back({uv, vertex});
    }
    return targets;
}

}  // namespace

bool SurfaceMeshApproxOperator::getCalculatedPlane(ParamPlane& plane) const {
    if (mPlane) {
        const skLinear::Normal normal = mPlane->plane().normal, u = mPlane->u;
        if (normal.isValid()) plane = {mPlane->origin, u, cross(normal, u)};
        return normal.isValid();
    }
    if (!mMesh || mMesh->getNumVertices() == 0) return false;
    const std::vector<Vec3> vertices = verticesOf(*mMesh);
    const PrincipalAxes principal = principalAxesOf(vertices);
    if (!principal.spansPlane()) return false;
    Vec3 facing;
    for (int triangle = 0; triangle < mMesh->getNumTriangles(); ++triangle) facing += areaNormalOf(*mMesh, triangle);
    // A deep mesh may spread least along another axis than the one it can be seen from.
    const Vec3 least = std::copysign(1.0, dot(facing, principal.axes[2])) * principal.axes[2];
    const Vec3 normal = angleBetween(facing, least) < nk::kPi / 4 ? least : normalized(facing);
    const Vec3 u = anyPerpendicular(normal);
    plane = turnedToFit({toPoint(principal.centre), toVector(u), toVector(cross(normal, u))}, vertices);
    return true;
}

bool SurfaceMeshApproxOperator::getCornerPoints(skLinear::Point* four) const {
    if (mCorners) {
        std::copy(mCorners->begin(), mCorners->end(), four);
        return true;
    }
    ParamPlane plane;
    if (!mMesh || mMesh->getNumVertices() == 0 || !getCalculatedPlane(plane)) return false;
    const std::vector<Vec3> vertices = verticesOf(*mMesh);
    const nk::Rect rectangle = rectangleAround(vertices, plane);
    for (int i = 0; i < 4; ++i) {
        const nk::Vec2 corner = rectangle.at(i == 1 || i == 2, i >= 2);
        const auto nearer = [&](const Vec3& a, const Vec3& b) {
            return distance(coordinatesIn(plane, a), corner) < distance(coordinatesIn(plane, b), corner);
        };
        four[i] = mMeshBoundary ? toPoint(*std::min_element(vertices.begin(), vertices.end(), nearer))
                                : plane(corner.x, corner.y);
    }
    return true;
}

bool SurfaceMeshApproxOperator::run() {
    mResult = {};
    ParamPlane plane;
    Corners corners;
    if (!mMesh || std::max(mDegrees[0], mDegrees[1]) > NK_MAX_DEGREE || (mSmooth && !isSmoothingWeight(mSmoothFactor)))
        return false;
    if (!getCalculatedPlane(plane) || !isSeenWholeFrom(plane, *mMesh) || !getCornerPoints(corners.data())) return false;
    Vec3 flat[4];
    for (int i = 0; i < 4; ++i) flat[i] = toVec(project(corners[i], plane.plane()));
    if (!isConvex(flat)) return false;

    const Vec3 net[] = {flat[0], flat[1], flat[3], flat[2]};
    nk::Surface patch(nk::Basis::bezier(1), nk::Basis::bezier(1), net);
    const std::vector<Target> targets = targetsOver(patch, verticesOf(*mMesh));
    patch = nk::elevated(patch, nk::Direction::U, mDegrees[0] > 0 ? mDegrees[0] : 3);
    patch = nk::elevated(patch, nk::Direction::V, mDegrees[1] > 0 ? mDegrees[1] : 3);
    TargetFit fit;
    fit.targetsFor = [&](const nk::Surface&) { return targets; };
    fit.smoothing = mSmooth ? mSmoothFactor : 0;
    const auto fitted = fitToTargets(patch, fit);
    if (!fitted) return false;
    constexpr nk::Interval kExtended{-kExtrapolation, 1 + kExtrapolation};
    mResult = handleOf(mExtrapolate ? nk::restricted(*fitted, {kExtended, kExtended}) : *fitted);
    return static_cast<bool>(mResult);
}

}  // namespace skZRT
