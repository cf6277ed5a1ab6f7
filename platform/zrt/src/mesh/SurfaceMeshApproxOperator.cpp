#include <nk/closest.h>
#include <nk/reshape.h>
#include <zrt/SurfaceMeshApproxOperator.h>
#include <zrt/smoothing.h>

#include "mesh/bending.h"
#include "mesh/target_fit.h"
#include "mesh/triangle_normal.h"
#include "tools/principal_axes.h"
#include "tools/records.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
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

/// The points that can lie farthest out along the axes of a plane turned by at most `turn` about its normal: a point
/// turned by θ moves by at most θ times its distance from the origin, and one that even so falls short of where
/// another must lie is never the farthest, by a margin far above the rounding of its coordinates.
void keepOutermost(const ParamPlane& plane, double turn, std::span<const Vec3> points, std::vector<Vec3>& kept) {
    struct Seen {
        double x, y, reach;
    };
    std::vector<Seen> seen(points.size());
    double lowX = nk::kInfinity, highX = -nk::kInfinity, lowY = nk::kInfinity, highY = -nk::kInfinity, size = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const nk::Vec2 at = coordinatesIn(plane, points[k]);
        // Within √2 of the distance from the origin, without a root.
        const double reach = turn * (std::abs(at.x) + std::abs(at.y));
        seen[k] = {at.x, at.y, reach};
        lowX = std::min(lowX, at.x + reach), highX = std::max(highX, at.x - reach);
        lowY = std::min(lowY, at.y + reach), highY = std::max(highY, at.y - reach);
        size = std::max({size, std::abs(at.x), std::abs(at.y)});
    }
    const double margin = 1e-9 * size;
    kept.clear();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const auto [x, y, reach] = seen[k];
        // A point not a finite distance off is kept, as it would bound them.
        if (!(reach < nk::kInfinity) || x + reach >= highX - margin || x - reach <= lowX + margin ||
            y + reach >= highY - margin || y - reach <= lowY + margin)
            kept.push_back(points[k]);
    }
}

/// Turned about its normal to make the rectangle around the points smallest: a square has no principal directions.
ParamPlane turnedToFit(ParamPlane plane, std::span<const Vec3> points) {
    constexpr int kTrials = 4;
    double least = nk::kInfinity;
    std::vector<Vec3> outermost;
    for (double step = nk::kPi / (4 * kTrials); step > 1e-5; step /= kTrials) {
        const ParamPlane start = plane;
        // After the first turns only the points about the rim can bound the rectangles.
        const bool narrow = kTrials * step < nk::kPi / 8;
        if (narrow) keepOutermost(start, kTrials * step, points, outermost);
        for (int trial = -kTrials; trial <= kTrials; ++trial) {
            const double cosine = std::cos(trial * step), sine = std::sin(trial * step);
            const ParamPlane turned{start.origin, start.u * cosine + start.v * sine, start.v * cosine - start.u * sine};
            const nk::Rect rectangle = rectangleAround(narrow ? outermost : points, turned);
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

/// Where each vertex lies over the flat patch: the parameters of its foot, or nothing where that lies off the patch.
std::vector<std::optional<nk::Vec2>> feetOn(const nk::Surface& patch, std::span<const Vec3> vertices) {
    constexpr double kMargin = 0.02;
    constexpr nk::Interval kReach{-2 * kMargin, 1 + 2 * kMargin};
    std::vector<std::optional<nk::Vec2>> feet(vertices.size());
    for (std::size_t vertex = 0; vertex < vertices.size(); ++vertex) {
        const nk::Vec2 uv = nk::closestPointNear(patch, vertices[vertex], {0.5, 0.5}, {kReach, kReach}).uv;
        if (patch.domain().contains(uv, kMargin)) feet[vertex] = uv;
    }
    return feet;
}

/// Each vertex's neighbours, the other corners of the triangles about it, once each.
struct Neighbours {
    std::vector<int> starts, members;
    /// Whether some neighbour shares only one triangle with the vertex: it lies on the mesh's border.
    std::vector<bool> onBorder;

    explicit Neighbours(const skGeom::CompactMesh& mesh) : starts(mesh.getNumVertices() + 1), onBorder(starts.size()) {
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle)
            for (int k = 0; k < 3; ++k) starts[mesh.getTriangle(triangle)[k] + 1] += 2;
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        std::vector<int> next(starts.begin(), starts.end() - 1), all(starts.back());
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
            const int* corners = mesh.getTriangle(triangle);
            for (int k = 0; k < 3; ++k) {
                all[next[corners[k]]++] = corners[(k + 1) % 3];
                all[next[corners[k]]++] = corners[(k + 2) % 3];
            }
        }
        // Sorted, so that the triangles a neighbour shares with the vertex stand together and are counted.
        std::vector<int> kept(starts.size(), 0);
        members.reserve(all.size() / 2);
        for (std::size_t vertex = 0; vertex + 1 < starts.size(); ++vertex) {
            const auto first = all.begin() + starts[vertex], last = all.begin() + starts[vertex + 1];
            std::sort(first, last);
            for (auto each = first; each != last;) {
                const auto end = std::find_if(each, last, [&](int other) { return other != *each; });
                if (*each != static_cast<int>(vertex)) {
                    members.push_back(*each);
                    if (end - each < 2) onBorder[vertex] = true;
                }
                each = end;
            }
            kept[vertex + 1] = static_cast<int>(members.size());
        }
        starts = std::move(kept);
    }

    std::span<const int> of(int vertex) const {
        return {members.data() + starts[vertex], members.data() + starts[vertex + 1]};
    }
};

/// The bending about a vertex. Those on the border, whose neighbours lie on one side, and those with few neighbours are
/// fitted to some of the neighbours of their neighbours too. `seenFrom` marks the vertices already gathered for a
/// vertex, and `near` is room for them, both kept from one vertex to the next.
std::optional<Bending> bendingAt(int vertex, std::span<const Vec3> vertices, const Neighbours& neighbours,
                                 const Vec3& normal, std::vector<int>& seenFrom, std::vector<int>& near) {
    // Enough for the quadric's five terms several times over; the neighbours of neighbours stop there, so that a
    // vertex beside one that many triangles share costs no more than any other.
    constexpr std::size_t kEnough = 16;
    near.clear();
    const auto gather = [&](int from, std::size_t most) {
        for (const int other : neighbours.of(from)) {
            if (near.size() >= most) return;
            if (other != vertex && seenFrom[other] != vertex) seenFrom[other] = vertex, near.push_back(other);
        }
    };
    gather(vertex, neighbours.of(vertex).size());
    if (neighbours.onBorder[vertex] || near.size() < 6)
        for (std::size_t k = 0, ring = near.size(); k < ring; ++k) gather(near[k], kEnough);
    return bendingOver(vertices[vertex], normal, near, vertices);
}

/// The middle of a mesh edge, at which a fit is judged between the vertices: the targets of its ends, and how far from
/// it a smooth surface through them may bow for the mesh's own bending and roughness there.
struct Between {
    int from, to;
    double bow;
};

/// The edges whose ends are both targets, numbered as `targetOf` numbers the vertices, and about which the mesh's
/// bending is known. The bow of an edge is its length squared over 8 times the sharper bending along it at either
/// end, as for a parabola, and the roughness of the rougher end, which a smooth surface need not follow.
std::vector<Between> edgesBetween(const skGeom::CompactMesh& mesh, std::span<const Vec3> vertices,
                                  std::span<const int> targetOf, const Vec3& facing) {
    const Neighbours neighbours(mesh);
    // Normals that the winding of a triangle does not turn: the plane sees every triangle from the same side.
    std::vector<Vec3> normals(vertices.size());
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const Vec3 normal = areaNormalOf(mesh, triangle);
        for (int k = 0; k < 3; ++k)
            normals[mesh.getTriangle(triangle)[k]] += dot(normal, facing) < 0 ? -1 * normal : normal;
    }
    std::vector<std::optional<Bending>> bending(vertices.size());
    std::vector<int> seenFrom(vertices.size(), -1), near;
    for (int vertex = 0; vertex < static_cast<int>(vertices.size()); ++vertex)
        if (targetOf[vertex] >= 0)
            bending[vertex] =
                bendingAt(vertex, vertices, neighbours,
                          normals[vertex] == Vec3{} ? facing : normalized(normals[vertex]), seenFrom, near);
    std::vector<Between> edges;
    edges.reserve(neighbours.members.size() / 2);
    for (int vertex = 0; vertex < static_cast<int>(vertices.size()); ++vertex) {
        if (!bending[vertex]) continue;
        for (const int other : neighbours.of(vertex)) {
            if (other < vertex || !bending[other]) continue;
            const Vec3 side = vertices[other] - vertices[vertex];
            const double sharper = std::max(std::abs(bending[vertex]->alongDirection(side)),
                                            std::abs(bending[other]->alongDirection(side)));
            const double rougher = std::max(bending[vertex]->roughness, bending[other]->roughness);
            edges.push_back({targetOf[vertex], targetOf[other], sharper * squaredNorm(side) / 8 + rougher});
        }
    }
    return edges;
}

/// The corners of the rectangle in the plane about the vertices, or the vertices nearest them.
void cornersAbout(std::span<const Vec3> vertices, const ParamPlane& plane, bool onMesh, skLinear::Point* four) {
    const nk::Rect rectangle = rectangleAround(vertices, plane);
    for (int i = 0; i < 4; ++i) {
        const nk::Vec2 corner = rectangle.at(i == 1 || i == 2, i >= 2);
        const auto nearer = [&](const Vec3& a, const Vec3& b) {
            return distance(coordinatesIn(plane, a), corner) < distance(coordinatesIn(plane, b), corner);
        };
        four[i] =
            onMesh ? toPoint(*std::min_element(vertices.begin(), vertices.end(), nearer)) : plane(corner.x, corner.y);
    }
}

/// For each span of a polynomial surface, bounds on the lengths of its second derivatives there, along u, across and
/// along v: the largest control point of each derivative that bears on the span, since inside a span its basis
/// functions are not negative and sum to one.
struct SecondDerivativeBounds {
    int countU = 0;
    std::vector<std::array<double, 3>> ofSpan;

    SecondDerivativeBounds() = default;
    explicit SecondDerivativeBounds(const nk::Surface& surface) : countU(surface.u.count()) {
        const nk::Basis &u = surface.u, &v = surface.v;
        const int p = u.degree, q = v.degree, countV = v.count();
        ofSpan.assign(static_cast<std::size_t>(countU) * countV, {0, 0, 0});
        // A control point of the first derivative along a direction, at a place of the net, or nought over no span.
        const auto firstU = [&](int i, int j) {
            const double length = u.knots[i + p + 1] - u.knots[i + 1];
            return length > 0 ? p / length * (surface.cv(i + 1, j) - surface.cv(i, j)) : Vec3{};
        };
        const auto firstV = [&](int i, int j) {
            const double length = v.knots[j + q + 1] - v.knots[j + 1];
            return length > 0 ? q / length * (surface.cv(i, j + 1) - surface.cv(i, j)) : Vec3{};
        };
        for (int spanV = q; spanV < countV; ++spanV) {
            for (int spanU = p; spanU < countU; ++spanU) {
                std::array<double, 3>& bounds = ofSpan[static_cast<std::size_t>(spanV) * countU + spanU];
                for (int j = spanV - q; j <= spanV; ++j)
                    for (int i = spanU - p; i + 1 < spanU && p >= 2; ++i) {
                        const double length = u.knots[i + p + 1] - u.knots[i + 2];
                        if (length > 0)
                            bounds[0] = std::max(bounds[0], (p - 1) / length * norm(firstU(i + 1, j) - firstU(i, j)));
                    }
                for (int j = spanV - q; j < spanV && p >= 1; ++j)
                    for (int i = spanU - p; i < spanU; ++i) {
                        const double length = v.knots[j + q + 1] - v.knots[j + 1];
                        if (length > 0)
                            bounds[1] = std::max(bounds[1], q / length * norm(firstU(i, j + 1) - firstU(i, j)));
                    }
                for (int j = spanV - q; j + 1 < spanV && q >= 2; ++j)
                    for (int i = spanU - p; i <= spanU; ++i) {
                        const double length = v.knots[j + q + 1] - v.knots[j + 2];
                        if (length > 0)
                            bounds[2] = std::max(bounds[2], (q - 1) / length * norm(firstV(i, j + 1) - firstV(i, j)));
                    }
            }
        }
    }

    /// How far the middle of a segment of parameters within one span may lie from the middle of the chord between the
    /// points at its ends: an eighth of the largest second derivative along it.
    double bowOf(int spanU, int spanV, nk::Vec2 along) const {
        const std::array<double, 3>& bounds = ofSpan[static_cast<std::size_t>(spanV) * countU + spanU];
        const double x = std::abs(along.x), y = std::abs(along.y);
        return (bounds[0] * x * x + 2 * bounds[1] * x * y + bounds[2] * y * y) / 8;
    }
};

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
    cornersAbout(verticesOf(*mMesh), plane, mMeshBoundary, four);
    return true;
}

bool SurfaceMeshApproxOperator::run() {
    mResult = {};
    ParamPlane plane;
    Corners corners;
    if (!mMesh || std::max(mDegrees[0], mDegrees[1]) > NK_MAX_DEGREE || (mSmooth && !isSmoothingWeight(mSmoothFactor)))
        return false;
    if (!getCalculatedPlane(plane) || !isSeenWholeFrom(plane, *mMesh)) return false;
    const std::vector<Vec3> vertices = verticesOf(*mMesh);
    // The plane is found once: turning it to fit takes many passes over a large mesh.
    if (mCorners)
        std::copy(mCorners->begin(), mCorners->end(), corners.begin());
    else
        cornersAbout(vertices, plane, mMeshBoundary, corners.data());
    Vec3 flat[4];
    for (int i = 0; i < 4; ++i) flat[i] = toVec(project(corners[i], plane.plane()));
    if (!isConvex(flat)) return false;

    const Vec3 net[] = {flat[0], flat[1], flat[3], flat[2]};
    nk::Surface patch(nk::Basis::bezier(1), nk::Basis::bezier(1), net);
    const std::vector<std::optional<nk::Vec2>> feet = feetOn(patch, vertices);
    std::vector<Target> targets;
    std::vector<int> targetOf(vertices.size(), -1);
    for (std::size_t vertex = 0; vertex < vertices.size(); ++vertex) {
        if (!feet[vertex]) continue;
        targetOf[vertex] = static_cast<int>(targets.size());
        targets.push_back({*feet[vertex], vertices[vertex]});
    }
    patch = nk::elevated(patch, nk::Direction::U, mDegrees[0] > 0 ? mDegrees[0] : 3);
    patch = nk::elevated(patch, nk::Direction::V, mDegrees[1] > 0 ? mDegrees[1] : 3);
    TargetFit fit;
    fit.targetsFor = [&](const nk::Surface&) { return targets; };
    fit.smoothing = mSmooth ? mSmoothFactor : 0;
    // A control point that only a few vertices draw, at the end of their reach, goes where they put it, and the net
    // may swing between them, far farther off there than at them. So it is judged at the middles of the edges too,
    // by how much farther than twice its bow the middle of an edge lies from it, along the mean of the normals at the
    // edge's ends: the bow is what the mesh's own bending and roughness account for, and twice it what an estimate of
    // them from a few neighbours may miss by. Only refining asks how near a net comes.
    const std::vector<Between> edges =
        fit.smoothing > 0 ? std::vector<Between>{}
                          : edgesBetween(*mMesh, vertices, targetOf, normalized(toVec(cross(plane.u, plane.v))));
    std::vector<Vec3> normals(targets.size()), points(targets.size());
    std::vector<std::array<int, 2>> spans(targets.size());
    // Past the bound the error only grows, so that a net that cannot be kept is judged no further. The patch is open
    // both ways and polynomial, so that a point's span is the one that holds its parameters, and the middle of an edge
    // whose ends lie in one span lies in it too, as near the middle of the chord of the net over the edge as the net's
    // second derivatives there allow: where that leaves the middle short of counting, it is not evaluated.
    fit.errorOf = [&](const nk::Surface& surface, double bound) {
        double largest = 0;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const nk::Vec2 uv = targets[k].uv;
            spans[k] = {surface.u.findSpan(uv.x), surface.v.findSpan(uv.y)};
            const nk::SurfacePoint at = surface.evaluateSpan(spans[k][0], spans[k][1], uv, 1);
            const Vec3 normal = cross(at.du, at.dv);
            normals[k] = normal == Vec3{} ? surface.normal(uv) : normalized(normal);
            points[k] = at.point;
            largest = std::max(largest, std::abs(dot(targets[k].point - at.point, normals[k])));
            if (largest >= bound) return largest;
        }
        const bool bounded = !surface.rational && !edges.empty();
        const SecondDerivativeBounds bending = bounded ? SecondDerivativeBounds(surface) : SecondDerivativeBounds();
        for (const Between& edge : edges) {
            const Target &from = targets[edge.from], &to = targets[edge.to];
            const Vec3 normal = normals[edge.from] + normals[edge.to];
            const std::array<int, 2>&spanFrom = spans[edge.from], &spanTo = spans[edge.to];
            if (bounded && spanFrom == spanTo && surface.u.range(spanFrom[0]).contains(from.uv.x) &&
                surface.u.range(spanFrom[0]).contains(to.uv.x) && surface.v.range(spanFrom[1]).contains(from.uv.y) &&
                surface.v.range(spanFrom[1]).contains(to.uv.y)) {
                const Vec3 chord = 0.5 * (from.point + to.point) - 0.5 * (points[edge.from] + points[edge.to]);
                // Far above the rounding of either way of finding the middle, wherever the mesh lies.
                const double slack =
                    1e-12 * (norm(from.point) + norm(to.point) + norm(points[edge.from]) + norm(points[edge.to]));
                const double most = std::abs(dot(chord, normal)) +
                                    norm(normal) * (bending.bowOf(spanFrom[0], spanFrom[1], to.uv - from.uv) + slack);
                if (most < (largest + 2 * edge.bow) * norm(normal)) continue;
            }
            const nk::Vec2 middle = 0.5 * (from.uv + to.uv);
            const Vec3 off =
                0.5 * (from.point + to.point) -
                surface
                    .evaluateSpan(spanFrom[0] == spanTo[0] ? spanFrom[0] : surface.u.findSpan(middle.x),
                                  spanFrom[1] == spanTo[1] ? spanFrom[1] : surface.v.findSpan(middle.y), middle, 0)
                    .point;
            // Squared, so that only a middle farther off than the largest so far takes a root.
            const double along = dot(off, normal), reach = largest + 2 * edge.bow;
            if (along * along > reach * reach * squaredNorm(normal)) {
                largest = std::max(largest, std::abs(along) / norm(normal) - 2 * edge.bow);
                if (largest >= bound) return largest;
            }
        }
        return largest;
    };
    const auto fitted = fitToTargets(patch, fit);
    if (!fitted) return false;
    constexpr nk::Interval kExtended{-kExtrapolation, 1 + kExtrapolation};
    mResult = handleOf(mExtrapolate ? nk::restricted(*fitted, {kExtended, kExtended}) : *fitted);
    return static_cast<bool>(mResult);
}

}  // namespace skZRT
