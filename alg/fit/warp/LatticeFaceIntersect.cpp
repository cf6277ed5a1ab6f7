#include <defn/gm_matrix.h>
#include <nk/intersect_curve_surface.h>
#include <nk/intersect_surfaces.h>
#include <nk/ring.h>
#include <nk/tolerances.h>
#include <plinth/report.h>
#include <quillory/LatticeFaceIntersect.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "lattice_mesh.h"

namespace skVek {

using skLinear::Point2;
using skLinear::Range2d;
using skLinear::Vector;
using skLinear::Vector2;

namespace {

/// Fixed when the library is loaded: a host's later changes to the kernel's tolerance do not reach it.
const double kIntersectionTolerance = 1000 * NK_tol_dist;

/// The Frobenius norm of a matrix's linear part, which bounds how much it stretches any vector.
double stretchOf(const skLinear::AffineMatrix& matrix) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += matrix[i][j] * matrix[i][j];
    return std::sqrt(sum);
}

/// The parameters that a hit on the face mesh may have: its corners and UVs, and the other mesh's corners, are floats,
/// and where a hit lies in space is only as sure as they are.
Range2d parametersOf(const skGeom::CompactMesh& faceMesh, const skGeom::CompactMesh& other,
                     const skLinear::AffineMatrix& placement, const skGeom::MeshIntersectPair& hit) {
    const int* corners = faceMesh.getTriangle(hit.first.triangle);
    Point2 uvs[3];
    Point2 uv;
    double uvSize = 0;
    for (int k = 0; k < 3; ++k) {
        uvs[k] = Point2(faceMesh.getUVs() + 2 * corners[k]);
        uv += Vector2(uvs[k]) * hit.first.weights[k];
        uvSize += std::abs(hit.first.weights[k]) * Vector2(uvs[k]).length();
    }

    // How far the parameters move for a move in space: at most the Frobenius norm of the triangle's map from space to
    // parameters, whose square is trace(F G^-1 F^T), with F the triangle's sides in parameters and G the Gram matrix of
    // its sides in space.
    const skLinear::Point origin = skGeom::pointAt(faceMesh.getVertices(), corners[0]);
    const Vector sides[2] = {skGeom::pointAt(faceMesh.getVertices(), corners[1]) - origin,
                             skGeom::pointAt(faceMesh.getVertices(), corners[2]) - origin};
    const Vector2 uvSides[2] = {uvs[1] - uvs[0], uvs[2] - uvs[0]};
    const double g00 = dot(sides[0], sides[0]);
    const double g01 = dot(sides[0], sides[1]);
    const double g11 = dot(sides[1], sides[1]);
    const double stretch2 = (g11 * dot(uvSides[0], uvSides[0]) - 2 * g01 * dot(uvSides[0], uvSides[1]) +
                             g00 * dot(uvSides[1], uvSides[1])) /
                            (g00 * g11 - g01 * g01);
    if (!std::isfinite(stretch2) || stretch2 < 0) {
        // A triangle without area tells nothing of where on it the hit lies.
        Range2d all;
        for (const Point2& corner : uvs) all.extend(corner);
        return all;
    }
    // Where two planes cross moves by a move of either over the sine of the angle between them, so a slanted wall
    // leaves the hit less sure than an upright one; but never less sure than somewhere on the face's triangle.
    const int* otherCorners = other.getTriangle(hit.second.triangle);
    skLinear::Point placed[3];
    for (int k = 0; k < 3; ++k) placed[k] = skGeom::pointAt(other.getVertices(), otherCorners[k]) * placement;
    const Vector faceNormal = cross(sides[0], sides[1]);
    const Vector otherNormal = cross(placed[1] - placed[0], placed[2] - placed[0]);
    const double sine = cross(faceNormal, otherNormal).length() / (faceNormal.length() * otherNormal.length());
    const double size = std::sqrt(std::max({g00, g11, (sides[1] - sides[0]).length2()}));
    double inSpace = floatReach(faceMesh, hit.first) + floatReach(other, hit.second) * stretchOf(placement);
    inSpace /= std::max(sine, inSpace / size);
    const double reach = std::sqrt(stretch2) * inSpace + std::numeric_limits<float>::epsilon() * uvSize;
    return {uv - Vector2(reach, reach), uv + Vector2(reach, reach)};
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

void LatticeFaceIntersect::checkVertices(const Range2d& rectangle) {
    for (const auto& [vertex, range] : mFace->vertexRanges)
        if (range.intersects(rectangle, skLinear::epsilonTol)) mLocked.insert(vertex);
}

void LatticeFaceIntersect::checkVertices(double u, double v) { checkVertices(Range2d(Point2(u, v))); }

bool LatticeFaceIntersect::setupMeshIntersector() {
    if (!isValid() || !mFace->lattice) return false;
    if (!mFaceMesh) mFaceMesh = latticeMesh(mFace->surface);
    if (!mFaceMesh) return false;
    skGeom::MeshCache& cache = mFace->lattice->meshCache();
    const skGeom::Octree& octree = *cache.getOctree(*mFaceMesh, kLatticeOctreeCellSize);
    mMeshIntersector = std::make_unique<skGeom::MeshIntersect>(*mFaceMesh, octree, *cache.getOctreeTris(*mFaceMesh));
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
    for (const skGeom::MeshIntersectPair& pair : points) checkVertices(parametersOf(*mFaceMesh, mesh, matrix, pair));
    return !mLocked.empty();
}

bool LatticeFaceIntersect::intersect(nk_curve* curve) {
    if (!isValid()) return false;
    const nk::Owned<nk_csxh> header(nk_bld_csxh_eps(curve, mFace->surface, kIntersectionTolerance, nullptr));
    if (!header) return false;
    int error = 0;
    nk_x_crv_srf_eps(header.get(), &error);
    if (error) return !mLocked.empty();
    for (const nk_csxd* hit : nk::ring(header->first)) {
        skUtil::cout << "intersected -- uv = " << hit->uv.x << ", " << hit->uv.y << std::endl;
        checkVertices(hit->uv.x, hit->uv.y);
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
    for (const nk_xss_segment& segment : header->segments)
        for (const std::vector<nk::Vec2>& run : segment.runs) checkVertices(boundsOf(run));
    for (const nk::SurfaceTouch& touch : header->points) checkVertices(touch.uv[0].x, touch.uv[0].y);
    return !mLocked.empty();
}

}  // namespace skVek
