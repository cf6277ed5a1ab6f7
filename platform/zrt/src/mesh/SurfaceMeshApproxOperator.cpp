#include <nk/closest.h>
#include <nk/reshape.h>
#include <zrt/SurfaceMeshApproxOperator.h>
#include <zrt/smoothing.h>

#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/principal_axes.h"
#include "tools/records.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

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

/// A triangle as the plane sees it: its corners, anticlockwise there, the box about them, the range of their heights
/// along its normal, and its longest side in space.
struct SeenTriangle {
    int corners[3];
    double longest;
    nk::Vec2 low, high;
    double lowest, highest;
};

/// A seen triangle's corners in the plane and their heights.
struct Flat {
    nk::Vec2 corners[3];
    double heights[3];
    double doubleArea;

    Flat(const SeenTriangle& seen, std::span<const Vec3> views) {
        for (int k = 0; k < 3; ++k) {
            corners[k] = views[seen.corners[k]].xy();
            heights[k] = views[seen.corners[k]].z;
        }
        doubleArea = cross(corners[1] - corners[0], corners[2] - corners[0]);
    }

    /// The height of its plane over `at`.
    double heightOver(nk::Vec2 at) const {
        double height = 0;
        for (int k = 0; k < 3; ++k) height += cross(corners[(k + 1) % 3] - at, corners[(k + 2) % 3] - at) * heights[k];
        return height / doubleArea;
    }

    /// Whether one of its sides has all of `other` on or beyond its line. Two triangles that share a side, or a corner
    /// in a fan that does not fold, are parted so without rounding: a shared corner lies on the line exactly.
    bool parts(const Flat& other) const {
        for (int side = 0; side < 3; ++side) {
            const nk::Vec2 from = corners[side], along = corners[(side + 1) % 3] - from;
            if (cross(along, other.corners[0] - from) <= 0 && cross(along, other.corners[1] - from) <= 0 &&
                cross(along, other.corners[2] - from) <= 0)
                return true;
        }
        return false;
    }
};

/// The part of `a` that `b` covers: `a` clipped by each side of `b`. Convex, of at most six corners.
int commonPart(const Flat& a, const Flat& b, nk::Vec2 (&part)[9]) {
    nk::Vec2 next[9];
    int count = 3;
    std::copy(a.corners, a.corners + 3, part);
    for (int side = 0; side < 3 && count > 0; ++side) {
        const nk::Vec2 from = b.corners[side], along = b.corners[(side + 1) % 3] - from;
        int kept = 0;
        for (int k = 0; k < count; ++k) {
            const nk::Vec2 p = part[k], q = part[(k + 1) % count];
            const double sp = cross(along, p - from), sq = cross(along, q - from);
            if (sp >= 0) next[kept++] = p;
            if ((sp < 0) != (sq < 0)) next[kept++] = p + sp / (sp - sq) * (q - p);
        }
        count = kept;
        std::copy(next, next + kept, part);
    }
    return count;
}

/// How far apart along the plane's normal two triangles lie where the plane sees both, or 0 where it sees no area
/// common to them beyond their rounding.
double separationOf(const Flat& a, const Flat& b) {
    constexpr double kShared = 1e-6;
    // Two convex shapes that no side parts overlap.
    if (a.parts(b) || b.parts(a)) return 0;
    nk::Vec2 part[9];
    const int count = commonPart(a, b, part);
    double doubleArea = 0;
    for (int k = 1; k + 1 < count; ++k) doubleArea += cross(part[k] - part[0], part[k + 1] - part[0]);
    if (!(doubleArea > kShared * std::min(a.doubleArea, b.doubleArea))) return 0;
    // Both planes are linear over the common part, so they lie farthest apart at one of its corners.
    double farthest = 0;
    for (int k = 0; k < count; ++k)
        farthest = std::max(farthest, std::abs(a.heightOver(part[k]) - b.heightOver(part[k])));
    return farthest;
}

/// Whether the plane sees the mesh whole: nowhere does it see one part over another, as beyond the rim of a cap deeper
/// than a hemisphere, where it would see the mesh's inside over its outside. Two triangles overlap as it sees them
/// when the plane sees area common to both; they show one part over another when they lie farther apart along its
/// normal there than the longer of their longest sides. Nearer than that, a fold is local, as where jitter turns a
/// triangle over among its neighbours, and the fit follows the mesh through it. The winding of a triangle does not
/// count, and a triangle without a plane of its own is passed over. The triangles are sorted into a grid of cells
/// about their size in the plane, so that the cost grows with the mesh, not with its square.
bool isSeenWholeFrom(const ParamPlane& plane, const skGeom::CompactMesh& mesh) {
    constexpr double kFold = 1;
    const Vec3 origin = toVec(plane.origin), normal = normalized(toVec(cross(plane.u, plane.v)));
    const Vec3 across = normalized(toVec(plane.u)), along = cross(normal, across);
    // Where the plane sees each vertex, and how high.
    std::vector<Vec3> views(mesh.getNumVertices());
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
        const Vec3 offset = vertexOf(mesh, vertex) - origin;
        views[vertex] = {dot(offset, across), dot(offset, along), dot(offset, normal)};
    }
    std::vector<SeenTriangle> seen;
    seen.reserve(mesh.getNumTriangles());
    nk::Vec2 low{nk::kInfinity, nk::kInfinity}, high = -1 * low;
    double extents = 0;
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const int* corners = mesh.getTriangle(triangle);
        const Vec3 a = views[corners[0]], b = views[corners[1]], c = views[corners[2]];
        const double doubleArea = cross(b.xy() - a.xy(), c.xy() - a.xy());
        // A triangle seen edge on covers nothing, and one without a plane of its own is passed over.
        if (doubleArea == 0 || planeNormalOf(mesh, triangle) == Vec3{}) continue;
        SeenTriangle each{{corners[0], corners[1], corners[2]},
                          std::sqrt(std::max({squaredNorm(b - a), squaredNorm(c - b), squaredNorm(a - c)})),
                          {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})},
                          {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})},
                          std::min({a.z, b.z, c.z}),
                          std::max({a.z, b.z, c.z})};
        if (doubleArea < 0) std::swap(each.corners[1], each.corners[2]);
        low = {std::min(low.x, each.low.x), std::min(low.y, each.low.y)};
        high = {std::max(high.x, each.high.x), std::max(high.y, each.high.y)};
        extents += std::max(each.high.x - each.low.x, each.high.y - each.low.y);
        seen.push_back(each);
    }
    if (seen.size() < 2) return true;

    // Cells about as wide as a triangle, and at most a few for each triangle.
    const double count = static_cast<double>(seen.size());
    double cell = extents / count;
    cell = std::max(cell, std::sqrt((high.x - low.x) * (high.y - low.y) / (4 * count)));
    if (!(cell > 0)) return true;
    const int columns = std::max(1, static_cast<int>(std::min((high.x - low.x) / cell, 4 * count)) + 1);
    const int rows = std::max(1, static_cast<int>(std::min((high.y - low.y) / cell, 4 * count)) + 1);
    const double perCell = 1 / cell;
    const auto cellOf = [&](nk::Vec2 at) {
        return std::array{std::clamp(static_cast<int>((at.x - low.x) * perCell), 0, columns - 1),
                          std::clamp(static_cast<int>((at.y - low.y) * perCell), 0, rows - 1)};
    };
    // The cells of each triangle's box, from its lowest to its highest corner.
    std::vector<std::array<int, 4>> boxes(seen.size());
    for (std::size_t index = 0; index < seen.size(); ++index) {
        const auto [i0, j0] = cellOf(seen[index].low);
        const auto [i1, j1] = cellOf(seen[index].high);
        boxes[index] = {i0, j0, i1, j1};
    }
    std::vector<int> starts(static_cast<std::size_t>(columns) * rows + 1, 0), members;
    for (const bool fill : {false, true}) {
        std::vector<int> next(starts.begin(), starts.end() - 1);
        if (fill) members.resize(starts.back());
        for (int index = 0; index < static_cast<int>(seen.size()); ++index) {
            const auto [i0, j0, i1, j1] = boxes[index];
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const std::size_t at = static_cast<std::size_t>(j) * columns + i;
                    if (fill)
                        members[next[at]++] = index;
                    else
                        ++starts[at + 1];
                }
        }
        if (!fill) std::partial_sum(starts.begin(), starts.end(), starts.begin());
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const std::size_t at = static_cast<std::size_t>(j) * columns + i;
            // Where the plane sees a mesh at a slant, no two triangles in a cell lie far enough apart to fold.
            double lowest = nk::kInfinity, highest = -nk::kInfinity, shortest = nk::kInfinity;
            for (int m = starts[at]; m < starts[at + 1]; ++m) {
                const SeenTriangle& each = seen[members[m]];
                lowest = std::min(lowest, each.lowest);
                highest = std::max(highest, each.highest);
                shortest = std::min(shortest, each.longest);
            }
            if (highest - lowest <= kFold * shortest) continue;
            for (int m = starts[at]; m < starts[at + 1]; ++m) {
                const SeenTriangle& a = seen[members[m]];
                const std::array<int, 4>& aCells = boxes[members[m]];
                for (int n = m + 1; n < starts[at + 1]; ++n) {
                    const SeenTriangle& b = seen[members[n]];
                    const double fold = kFold * std::max(a.longest, b.longest);
                    if (std::max(a.highest - b.lowest, b.highest - a.lowest) <= fold ||
                        std::max(a.low.x, b.low.x) > std::min(a.high.x, b.high.x) ||
                        std::max(a.low.y, b.low.y) > std::min(a.high.y, b.high.y))
                        continue;
                    // A pair that shares several cells is judged in the one where their boxes' overlap begins.
                    const std::array<int, 4>& bCells = boxes[members[n]];
                    if (std::max(aCells[0], bCells[0]) != i || std::max(aCells[1], bCells[1]) != j) continue;
                    if (separationOf(Flat(a, views), Flat(b, views)) > fold) return false;
                }
            }
        }
    }
    return true;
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
