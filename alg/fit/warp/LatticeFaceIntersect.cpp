#include <defn/gm_matrix.h>
#include <nk/closest.h>
#include <nk/eval.h>
#include <nk/flatten.h>
#include <nk/intersect_curve_surface.h>
#include <nk/intersect_surfaces.h>
#include <nk/ring.h>
#include <nk/tolerances.h>
#include <plinth/report.h>
#include <quillory/LatticeFaceIntersect.h>
#include <strata/MeshOps.h>
#include <strata/Octree.h>
#include <strata/TriangleIntersect.h>
#include <strata/TriangleTree.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

#include "lattice_mesh.h"

namespace skVek {

using skLinear::Point;
using skLinear::Point2;
using skLinear::Range2d;
using skLinear::Vector;
using skLinear::Vector2;

namespace {

/// Fixed when the library is loaded: a host's later changes to the kernel's tolerance do not reach it.
const double kIntersectionTolerance = 1000 * NK_tol_dist;

constexpr double kFloat = std::numeric_limits<float>::epsilon();

/// How far a placement stretches each of its axes: the lengths of its first three rows.
using AxisStretches = std::array<double, 3>;

AxisStretches stretchesOf(const skLinear::AffineMatrix& placement) {
    AxisStretches stretches;
    for (int axis = 0; axis < 3; ++axis) stretches[axis] = Vector(placement[axis]).length();
    return stretches;
}

/// How far a point of a float mesh may lie, once placed, from where it would with unrounded coordinates. Each
/// coordinate is within half a unit in its last place of the value it stands for, and the placement moves the point by
/// that error times the stretch of the coordinate's axis: an axis on which the mesh is zero moves nothing, however the
/// placement scales it. Like `floatReach`, this allows twice that.
double placedReach(const Point& local, const AxisStretches& stretches) {
    double reach = 0;
    for (int axis = 0; axis < 3; ++axis) reach += std::abs(local[axis]) * stretches[axis];
    return kFloat * reach;
}

double placedReach(const skGeom::CompactMesh& mesh, const skGeom::MeshCoord& coord, const AxisStretches& stretches) {
    const int* corners = mesh.getTriangle(coord.triangle);
    double reach = 0;
    for (int k = 0; k < 3; ++k)
        reach += std::abs(coord.weights[k]) * placedReach(skGeom::pointAt(mesh.getVertices(), corners[k]), stretches);
    return reach;
}

/// A triangle of the face mesh, and how its parameters follow its points. Its corners and UVs are floats, and where a
/// place on it lies in space is only as sure as they are. Its slant and how its parameters follow space are taken from
/// the face's own points at its UVs: a small face far away rounds its float corners by a good part of their spacing,
/// which tilts the float triangles and bends their map to the parameters, while the face itself does neither.
struct FaceTriangle {
    Point2 uvs[3];
    Vector normal;
    double size;
    /// How far u and v move for a move of one in space across the triangle: the lengths of their gradients on it,
    /// whose squares are a G^-1 a^T, with a the differences of u (or v) along the sides and G the Gram matrix of the
    /// sides in space. Not finite for a triangle without area.
    Vector2 stretch;

    /// `points` are the face's points at the corners' UVs.
    FaceTriangle(const std::array<Point2, 3>& corners, const std::array<Point, 3>& points) {
        std::copy(corners.begin(), corners.end(), uvs);
        const Vector sides[2] = {points[1] - points[0], points[2] - points[0]};
        normal = cross(sides[0], sides[1]);
        size = std::sqrt(std::max({sides[0].length2(), sides[1].length2(), (sides[1] - sides[0]).length2()}));
        const Vector2 uvSides[2] = {uvs[1] - uvs[0], uvs[2] - uvs[0]};
        const double g00 = dot(sides[0], sides[0]);
        const double g01 = dot(sides[0], sides[1]);
        const double g11 = dot(sides[1], sides[1]);
        const double gram = g00 * g11 - g01 * g01;
        for (int i = 0; i < 2; ++i) {
            const double a0 = uvSides[0][i];
            const double a1 = uvSides[1][i];
            const double stretch2 = (g11 * a0 * a0 - 2 * g01 * a0 * a1 + g00 * a1 * a1) / gram;
            stretch[i] = stretch2 >= 0 && gram > 0 ? std::sqrt(stretch2) : std::numeric_limits<double>::infinity();
        }
    }

    /// The parameters of the place with these weights, widened by as far as a move of `inSpace` across the triangle
    /// and their own rounding take them. A triangle without area tells nothing of where on it the place lies.
    Range2d around(const double* weights, double inSpace) const {
        Range2d range;
        if (!std::isfinite(stretch[0]) || !std::isfinite(stretch[1])) {
            for (const Point2& corner : uvs) range.extend(corner);
            return range;
        }
        Point2 uv;
        double uvSize = 0;
        for (int k = 0; k < 3; ++k) {
            uv += Vector2(uvs[k]) * weights[k];
            uvSize += std::abs(weights[k]) * Vector2(uvs[k]).length();
        }
        const Vector2 reach = stretch * inSpace + Vector2(kFloat * uvSize, kFloat * uvSize);
        return {uv - reach, uv + reach};
    }
};

/// An edge that one triangle of a mesh alone has: where the mesh ends. `from` and `to` are its ends' places among the
/// triangle's corners.
struct Border {
    int triangle;
    int from, to;
    Point ends[2];
    /// The rounding of its ends' floats.
    double reach;
    /// Its parameters, with their rounding.
    Range2d parameters;
};

/// The face mesh's border edges, in no particular order.
std::vector<Border> bordersOf(const skGeom::CompactMesh& mesh, const std::vector<FaceTriangle>& faceTriangles) {
    struct Side {
        std::pair<int, int> ends;
        Border border;
    };
    std::vector<Side> sides;
    sides.reserve(3 * static_cast<std::size_t>(mesh.getNumTriangles()));
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const int* corners = mesh.getTriangle(triangle);
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            sides.push_back({std::minmax(corners[k], corners[next]), Border{triangle, k, next, {}, 0, {}}});
        }
    }
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.ends < b.ends; });
    std::vector<Border> borders;
    for (std::size_t first = 0, next = 0; first < sides.size(); first = next) {
        while (next < sides.size() && sides[next].ends == sides[first].ends) ++next;
        if (next - first != 1) continue;
        Border& border = borders.emplace_back(sides[first].border);
        const int* corners = mesh.getTriangle(border.triangle);
        border.ends[0] = skGeom::pointAt(mesh.getVertices(), corners[border.from]);
        border.ends[1] = skGeom::pointAt(mesh.getVertices(), corners[border.to]);
        border.reach = kFloat * std::max(Vector(border.ends[0]).length(), Vector(border.ends[1]).length());
        const FaceTriangle& face = faceTriangles[border.triangle];
        for (const int corner : {border.from, border.to}) {
            double weights[3] = {0, 0, 0};
            weights[corner] = 1;
            border.parameters.extend(face.around(weights, 0));
        }
    }
    return borders;
}

/// Whether some vertex that is not locked yet has a range that meets the rectangle within `tolerance`.
bool locksMore(const skWarp::LatticeFace& face, const sk::set<skGeom::TopoMeshVertex>& locked, const Range2d& rectangle,
               double tolerance) {
    for (const auto& [vertex, range] : face.vertexRanges)
        if (range.intersects(rectangle, tolerance) && !locked.contains(vertex)) return true;
    return false;
}

/// The stretch [s0, s1] of the segment a + s (b - a), 0 <= s <= 1, that lies within `margin` of the triangle's plane
/// and of each of its sides' lines there; none when the triangle has no area. That holds every point within `margin` of
/// it.
std::optional<std::pair<double, double>> stretchNear(const Point& a, const Point& b, const skGeom::Triangle& triangle,
                                                     double margin) {
    Vector normal = cross(triangle[1] - triangle[0], triangle[2] - triangle[0]);
    if (!normal.normalize()) return {};
    double first = 0;
    double last = 1;
    // Keeps the part where dot(outward, p - on) <= margin.
    const auto keep = [&](const Vector& outward, const Point& on) {
        const double atStart = dot(outward, a - on) - margin;
        const double rate = dot(outward, b - a);
        if (rate > 0)
            last = std::min(last, -atStart / rate);
        else if (rate < 0)
            first = std::max(first, -atStart / rate);
        else if (atStart > 0)
            last = -1;
    };
    keep(normal, triangle[0]);
    keep(-normal, triangle[0]);
    for (int k = 0; k < 3; ++k) keep(cross(triangle[(k + 1) % 3] - triangle[k], normal).normalized(), triangle[k]);
    if (!(first <= last)) return {};
    return std::pair(first, last);
}

/// A triangle of the face itself, in doubles, between points of the face on a grid of its parameters.
struct ExactTriangle {
    skGeom::Triangle corners;
    /// Around the corners.
    skLinear::Range3d box;
    FaceTriangle shape;
    /// How far the face bends away from the triangle: the most at the middles of its sides, which for a bilinear face
    /// is where it is farthest.
    double sag;
};

/// As many cells as the tessellation starts from, so that a hit is never less sure than somewhere on a triangle of
/// about the same size as on the face mesh.
constexpr int kExactCells = 8;

/// The face's points at a grid of its parameters, `cells` by `cells`, in two triangles each. Empty where the surface
/// cannot be evaluated.
std::vector<ExactTriangle> exactTrianglesOf(const nk_surface* surface, const Range2d& domain, int cells) {
    const auto at = [&](const Point2& uv) -> std::optional<Point> {
        const auto onFace = nk::evaluateSurface(surface, nk::Vec2{uv[0], uv[1]});
        if (!onFace) return {};
        return Point(onFace->point.x, onFace->point.y, onFace->point.z);
    };
    const auto gridUV = [&](int i, int j) {
        return Point2(domain.min[0] + (domain.max[0] - domain.min[0]) * i / cells,
                      domain.min[1] + (domain.max[1] - domain.min[1]) * j / cells);
    };
    std::vector<ExactTriangle> exact;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const Point2 quad[4] = {gridUV(i, j), gridUV(i + 1, j), gridUV(i + 1, j + 1), gridUV(i, j + 1)};
            for (const std::array<int, 3>& corners : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                std::array<Point2, 3> uvs;
                std::array<Point, 3> points;
                double sag = 0;
                for (int k = 0; k < 3; ++k) {
                    uvs[k] = quad[corners[k]];
                    const std::optional<Point> point = at(uvs[k]);
                    if (!point) return {};
                    points[k] = *point;
                }
                for (int k = 0; k < 3; ++k) {
                    const int next = (k + 1) % 3;
                    const std::optional<Point> middle = at(uvs[k] + (uvs[next] - uvs[k]) * 0.5);
                    if (!middle) return {};
                    sag = std::max(sag, distance(*middle, points[k] + (points[next] - points[k]) * 0.5));
                }
                skLinear::Range3d box;
                for (const Point& point : points) box.extend(point);
                exact.push_back({{points[0], points[1], points[2]}, box, FaceTriangle(uvs, points), sag});
            }
        }
    return exact;
}

/// The area of the parameters that the mesh's triangles cover.
double coveredArea(const skGeom::CompactMesh& mesh) {
    const float* uvs = mesh.getUVs();
    double area = 0;
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const int* corners = mesh.getTriangle(triangle);
        const Point2 a(uvs + 2 * corners[0]), b(uvs + 2 * corners[1]), c(uvs + 2 * corners[2]);
        const Vector2 ab = b - a, ac = c - a;
        area += std::abs(ab[0] * ac[1] - ab[1] * ac[0]) / 2;
    }
    return area;
}

}  // namespace

/// What the face mesh tells of where a place on it lies, made with it.
struct LatticeFaceIntersect::FaceMeshShape {
    std::vector<FaceTriangle> triangles;
    std::vector<Border> borders;
    /// The face in doubles, where its floats round by as much as its triangles are wide. A hit on such a mesh strays
    /// further than the triangle that bounds how unsure it is, and on a face a float step or two across the mesh loses
    /// the triangles that rounding leaves without area, so that a wall across what they covered meets nothing there.
    /// Empty for any other face.
    std::vector<ExactTriangle> exact;

    /// `surface` gives the points at the mesh's UVs; where it cannot, the mesh's own points stand in.
    FaceMeshShape(const skGeom::CompactMesh& mesh, const nk_surface* surface) {
        const float* uvs = mesh.getUVs();
        std::vector<Point> points(mesh.getNumVertices());
        for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
            const auto onFace = nk::evaluateSurface(surface, nk::Vec2{uvs[2 * vertex], uvs[2 * vertex + 1]});
            points[vertex] = onFace ? Point(onFace->point.x, onFace->point.y, onFace->point.z)
                                    : skGeom::pointAt(mesh.getVertices(), vertex);
        }
        triangles.reserve(mesh.getNumTriangles());
        for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
            const int* corners = mesh.getTriangle(triangle);
            std::array<Point2, 3> corner;
            for (int k = 0; k < 3; ++k) corner[k] = Point2(uvs + 2 * corners[k]);
            triangles.emplace_back(corner, std::array{points[corners[0]], points[corners[1]], points[corners[2]]});
        }
        borders = bordersOf(mesh, triangles);
        double rounding = 0, smallest = std::numeric_limits<double>::infinity();
        for (const Point& point : points) rounding = std::max(rounding, kFloat * Vector(point).length());
        for (const FaceTriangle& triangle : triangles) smallest = std::min(smallest, triangle.size);
        const Range2d domain = mesh.getUVRange();
        const double area = (domain.max[0] - domain.min[0]) * (domain.max[1] - domain.min[1]);
        if (!(rounding < smallest) || coveredArea(mesh) < (1 - 1e-6) * area)
            exact = exactTrianglesOf(surface, domain, kExactCells);
    }
};

namespace {

/// Calls `lock(parameters)` for each stretch of the face mesh's border that comes within the rounding of both meshes of
/// the other's triangles. A wall on the face's edge meets the face only along its border, and whether float triangles
/// that meet along a line cross there is down to rounding. A border whose ranges `wanted` all refuses is not searched.
template <class Wanted, class Lock>
void forEachBorderContact(const std::vector<Border>& borders, const std::vector<FaceTriangle>& faceTriangles,
                          const skGeom::CompactMesh& other, const skGeom::OctreeTris& triangles,
                          const skLinear::AffineMatrix& placement, const AxisStretches& stretches, const Wanted& wanted,
                          const Lock& lock) {
    skLinear::AffineMatrix inverse;
    const bool invertible = placement.inverse(inverse);
    std::optional<skGeom::BoundingBox> everywhere;
    for (const Border& border : borders) {
        if (!wanted(border.parameters)) continue;
        skGeom::BoundingBox near;
        if (invertible) {
            near = skGeom::BoundingBox(border.ends[0], border.ends[1]);
            near.grow(static_cast<float>(2 * border.reach));
            near.transform(inverse);
            float largest = 0;
            for (int axis = 0; axis < 3; ++axis)
                largest = std::max({largest, std::abs(near.min[axis]), std::abs(near.max[axis])});
            near.grow(2 * kFloat * largest);
        } else {
            if (!everywhere) everywhere = skGeom::meshBoundingBox(other);
            near = *everywhere;
        }
        const FaceTriangle& face = faceTriangles[border.triangle];
        triangles.tree().forEachNear(near, [&](int, const skGeom::Triangle& unplaced) {
            const skGeom::Triangle placed{unplaced[0] * placement, unplaced[1] * placement, unplaced[2] * placement};
            double otherReach = 0;
            for (const Point& corner : unplaced) otherReach = std::max(otherReach, placedReach(corner, stretches));
            const auto ends = stretchNear(border.ends[0], border.ends[1], placed, border.reach + otherReach);
            if (!ends) return;
            // The stretch holds every place of the border that rounding may put on the other mesh, however the wall
            // slants, so its parameters are widened only by their own rounding.
            Range2d contact;
            for (const double s : {ends->first, ends->second}) {
                double weights[3] = {0, 0, 0};
                weights[border.from] = 1 - s;
                weights[border.to] = s;
                contact.extend(face.around(weights, 0));
            }
            lock(contact);
        });
    }
}

/// Calls `lock(parameters)` for each place at which the other mesh's triangles cross the face's exact triangles,
/// widened as a hit on the face mesh is, by the rounding that the face's floats have there and the other mesh's, over
/// the sine of the slant, and by how far the face bends away from the triangle. A triangle of the other mesh that lies
/// in the plane of an exact one locks all of that one. Stops once `wanted` refuses every range.
template <class Wanted, class Lock>
void forEachExactContact(const std::vector<ExactTriangle>& exact, const skGeom::CompactMesh& other,
                         const skGeom::OctreeTris& triangles, const skLinear::AffineMatrix& placement,
                         const AxisStretches& stretches, const Wanted& wanted, const Lock& lock) {
    if (!wanted(Range2d::unbounded())) return;
    skLinear::Range3d whole;
    double largest = 0, sag = 0;
    for (const ExactTriangle& triangle : exact) {
        sag = std::max(sag, triangle.sag);
        whole.extend(triangle.box);
        for (const Point& corner : triangle.corners) largest = std::max(largest, Vector(corner).length());
    }
    skGeom::BoundingBox near(whole.min, whole.max);
    near.grow(static_cast<float>(2 * kFloat * largest + sag));
    if (skLinear::AffineMatrix inverse; placement.inverse(inverse)) {
        near.transform(inverse);
        float reach = 0;
        for (int axis = 0; axis < 3; ++axis)
            reach = std::max({reach, std::abs(near.min[axis]), std::abs(near.max[axis])});
        near.grow(2 * kFloat * reach);
    } else {
        near = skGeom::meshBoundingBox(other);
    }
    bool done = false;
    triangles.tree().forEachNear(near, [&](int, const skGeom::Triangle& unplaced) {
        done = done || !wanted(Range2d::unbounded());
        if (done) return;
        const skGeom::Triangle placed{unplaced[0] * placement, unplaced[1] * placement, unplaced[2] * placement};
        const Vector otherNormal = cross(placed[1] - placed[0], placed[2] - placed[0]);
        skLinear::Range3d box;
        for (const Point& corner : placed) box.extend(corner);
        if (!box.intersects(whole, sag)) return;
        for (const ExactTriangle& triangle : exact) {
            if (!box.intersects(triangle.box, triangle.sag)) continue;
            std::array<Point, 2> ends;
            const skGeom::TriangleContact contact = skGeom::intersect(triangle.corners, placed, ends);
            if (contact == skGeom::kCoplanarContact) {
                Range2d all;
                for (const Point2& uv : triangle.shape.uvs) all.extend(uv);
                lock(all);
            }
            if (contact != skGeom::kPointContact && contact != skGeom::kSegmentContact) continue;
            const FaceTriangle& face = triangle.shape;
            const double sine =
                cross(face.normal, otherNormal).length() / (face.normal.length() * otherNormal.length());
            for (int end = 0; end < contact; ++end) {
                const std::array<double, 3> weights = skGeom::closestWeights(triangle.corners, ends[end]);
                const std::array<double, 3> onOther = skGeom::closestWeights(placed, ends[end]);
                double inSpace = kFloat * Vector(ends[end]).length() + triangle.sag;
                for (int k = 0; k < 3; ++k) inSpace += std::abs(onOther[k]) * placedReach(unplaced[k], stretches);
                // The slant widens the lock no further than the triangle, but the rounding itself is never narrowed:
                // on a face smaller than its rounding, every range locks.
                const double least = inSpace / std::max(face.size, inSpace);
                inSpace /= sine > least ? sine : least;
                lock(face.around(weights.data(), inSpace));
            }
        }
    });
}

/// How far from where the kernel puts a place at which the face meets a surface or a curve, in the face's parameters,
/// the place may be: the kernel finds it only as exactly as doubles hold it there. This allows eight units in the last
/// place of its distance from the origin, over the sine of the slant at which the two meet, mapped to parameters
/// through the face's derivatives. Where they meet nearly tangent, the place moves by no more than the square root of
/// that rounding times the face's size, as between shapes that bend no more sharply than the face is big. Never below
/// the fixed tolerance, which it departs from only where doubles hold less.
double meetingTolerance(const nk::SurfacePoint& onFace, double sine, double faceSize) {
    const double g00 = dot(onFace.du, onFace.du);
    const double g01 = dot(onFace.du, onFace.dv);
    const double g11 = dot(onFace.dv, onFace.dv);
    const double stretch = std::sqrt((g00 + g11) / (g00 * g11 - g01 * g01));
    double inSpace = 8 * std::numeric_limits<double>::epsilon() * norm(onFace.point);
    inSpace /= std::max(sine, std::sqrt(inSpace / faceSize));
    const double reach = stretch * inSpace;
    // At a pole the parameters tell nothing finer.
    return std::isfinite(reach) ? std::max(skLinear::epsilonTol, reach) : skLinear::epsilonTol;
}

Range2d boundsOf(const std::vector<nk::Vec2>& run) {
    Range2d bounds;
    for (const nk::Vec2& uv : run) bounds.extend(Point2(uv.x, uv.y));
    return bounds;
}

}  // namespace

LatticeFaceIntersect::LatticeFaceIntersect(sk::Reference<skWarp::LatticeFace> face, skUtil::Progress& progress)
    : mFace(std::move(face)), mProgress(progress) {}

LatticeFaceIntersect::LatticeFaceIntersect(const LatticeFaceIntersect& other)
    : ReferenceCount(other),
      mFace(other.mFace),
      mLocked(other.mLocked),
      mFaceMesh(other.mFaceMesh),
      mFaceShape(other.mFaceShape),
      mProgress(other.mProgress) {}

LatticeFaceIntersect::~LatticeFaceIntersect() = default;

bool LatticeFaceIntersect::isValid() const { return mFace && mFace->surface; }

void LatticeFaceIntersect::lockedEdges(sk::set<skGeom::TopoMeshEdge>& edges) const {
    edges.clear();
    if (!mFace || !mFace->lattice) return;
    for (auto a = mLocked.begin(); a != mLocked.end(); ++a)
        for (auto b = a; b != mLocked.end(); ++b)
            if (const skGeom::TopoMeshEdge edge = mFace->lattice->topoMesh().findEdge(*a, *b)) edges.insert(edge);
}

void LatticeFaceIntersect::checkVertices(const Range2d& rectangle, double tolerance) {
    for (const auto& [vertex, range] : mFace->vertexRanges)
        if (range.intersects(rectangle, tolerance)) mLocked.insert(vertex);
}

void LatticeFaceIntersect::checkVertices(double u, double v, double tolerance) {
    checkVertices(Range2d(Point2(u, v)), tolerance);
}

bool LatticeFaceIntersect::setupMeshIntersector() {
    if (!isValid() || !mFace->lattice) return false;
    if (!mFaceMesh) mFaceMesh = latticeMesh(mFace->surface);
    if (!mFaceMesh) return false;
    if (!mFaceShape) mFaceShape = std::make_shared<const FaceMeshShape>(*mFaceMesh, mFace->surface);
    skGeom::MeshCache& cache = mFace->lattice->meshCache();
    const skGeom::Octree* octree = cache.getOctree(*mFaceMesh, kLatticeOctreeCellSize);
    const skGeom::OctreeTris* triangles = cache.getOctreeTris(*mFaceMesh);
    if (!octree || !triangles) return false;
    mMeshIntersector = std::make_unique<skGeom::MeshIntersect>(*mFaceMesh, *octree, *triangles);
    return true;
}

bool LatticeFaceIntersect::intersect(const skGeom::CompactMesh& mesh, const double (*placement)[4],
                                     const skGeom::Octree& octree, const skGeom::OctreeTris& triangles) {
    if (!placement || (!mMeshIntersector && !setupMeshIntersector())) return false;
    skLinear::AffineMatrix matrix;
    GM_matrix_to_AffineMatrix(matrix, placement);
    std::deque<skGeom::MeshIntersectPair> points;
    std::deque<skGeom::MeshIntersectPair> segments;
    mMeshIntersector->intersect(mesh, octree, triangles, matrix, mProgress, points, segments);
    const auto wanted = [&](const Range2d& rectangle) {
        return locksMore(*mFace, mLocked, rectangle, skLinear::epsilonTol);
    };
    if (!wanted(Range2d::unbounded())) return !mLocked.empty();

    const AxisStretches stretches = stretchesOf(matrix);
    const float* vertices = mesh.getVertices();
    for (const skGeom::MeshIntersectPair& hit : points) {
        const FaceTriangle& face = mFaceShape->triangles[hit.first.triangle];
        const int* corners = mesh.getTriangle(hit.second.triangle);
        Point placed[3];
        for (int k = 0; k < 3; ++k) placed[k] = skGeom::pointAt(vertices, corners[k]) * matrix;
        const Vector otherNormal = cross(placed[1] - placed[0], placed[2] - placed[0]);
        const double sine = cross(face.normal, otherNormal).length() / (face.normal.length() * otherNormal.length());
        // Where two planes cross moves by a move of either over the sine of the angle between them, so a slanted wall
        // leaves the hit less sure than an upright one; but never less sure than somewhere on the face's triangle.
        double inSpace = floatReach(*mFaceMesh, hit.first) + placedReach(mesh, hit.second, stretches);
        const double least = inSpace / face.size;
        inSpace /= sine > least ? sine : least;
        checkVertices(face.around(hit.first.weights, inSpace));
    }
    forEachBorderContact(mFaceShape->borders, mFaceShape->triangles, mesh, triangles, matrix, stretches, wanted,
                         [&](const Range2d& contact) { checkVertices(contact); });
    if (!mFaceShape->exact.empty())
        forEachExactContact(mFaceShape->exact, mesh, triangles, matrix, stretches, wanted,
                            [&](const Range2d& contact) { checkVertices(contact); });
    return !mLocked.empty();
}

bool LatticeFaceIntersect::intersect(nk_curve* curve) {
    if (!isValid()) return false;
    const nk::Owned<nk_csxh> header(nk_bld_csxh_eps(curve, mFace->surface, kIntersectionTolerance, nullptr));
    if (!header) return false;
    int error = 0;
    nk_x_crv_srf_eps(header.get(), &error);
    if (error) return !mLocked.empty();
    const double faceSize = nk::boxOf(mFace->surface).diagonal();
    for (const nk_csxd* hit : nk::ring(header->first)) {
        skUtil::cout << "intersected -- uv = " << hit->uv.x << ", " << hit->uv.y << std::endl;
        const auto onFace = nk::evaluateSurface(mFace->surface, hit->uv, 1);
        const auto onCurve = nk::evaluateCurve(curve, hit->t, 1);
        // The sine of a curve's slant over the face is the cosine of its angle with the face's normal.
        if (!onFace || !onCurve) {
            checkVertices(hit->uv.x, hit->uv.y);
            continue;
        }
        const double sine = std::abs(dot(normalized(cross(onFace->du, onFace->dv)), normalized(onCurve->d1)));
        checkVertices(hit->uv.x, hit->uv.y, meetingTolerance(*onFace, sine, faceSize));
    }
    return !mLocked.empty();
}

bool LatticeFaceIntersect::intersect(nk_surface* surface) {
    if (!isValid()) return false;
    const nk::Owned<nk_xss_Hsegs> header(
        nk_bld_xss_Hsegs(mFace->surface, surface, kIntersectionTolerance, kIntersectionTolerance));
    if (!header) return false;
    int error = 0;
    nk_xss_3cvs(header.get(), 0, &error);
    if (error) return !mLocked.empty();

    // The slant at a run is that of the two surfaces' normals at its middle, found on the other surface from the
    // previous run's, since runs follow each other along a branch. A tangent meeting gives the widest tolerance, so
    // the slant is sought only where that could lock a vertex more.
    std::optional<nk::Surface> other;
    std::optional<nk::SurfaceProjector> projector;
    std::optional<nk::Vec2> hint;
    const double faceSize = nk::boxOf(mFace->surface).diagonal();
    const auto lock = [&](const Range2d& bounds, nk::Vec2 uv, const std::optional<nk::Vec2>& onOther) {
        const auto onFace = nk::evaluateSurface(mFace->surface, uv, 1);
        if (!onFace) return checkVertices(bounds);
        if (!locksMore(*mFace, mLocked, bounds, meetingTolerance(*onFace, 0, faceSize))) {
            hint.reset();
            return;
        }
        if (!other) other.emplace(nk::flatten(surface));
        nk::Vec2 otherUV;
        if (onOther) {
            otherUV = *onOther;
        } else {
            if (!projector) projector.emplace(*other);
            otherUV = (hint ? projector->closestFrom(onFace->point, *hint) : projector->closest(onFace->point)).uv;
            hint = otherUV;
        }
        const nk::Vec3 faceNormal = normalized(cross(onFace->du, onFace->dv));
        checkVertices(bounds, meetingTolerance(*onFace, norm(cross(faceNormal, other->normal(otherUV))), faceSize));
    };
    for (const nk_xss_segment& segment : header->segments) {
        hint.reset();
        for (const std::vector<nk::Vec2>& run : segment.runs)
            if (!run.empty()) lock(boundsOf(run), run[run.size() / 2], {});
    }
    for (const nk::SurfaceTouch& touch : header->points)
        lock(Range2d(Point2(touch.uv[0].x, touch.uv[0].y)), touch.uv[0], touch.uv[1]);
    return !mLocked.empty();
}

}  // namespace skVek
