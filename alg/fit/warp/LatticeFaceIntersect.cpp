#include <defn/gm_matrix.h>
#include <nk/intersect_curve_surface.h>
#include <nk/intersect_surfaces.h>
#include <nk/ring.h>
#include <nk/tolerances.h>
#include <plinth/report.h>
#include <quillory/LatticeFaceIntersect.h>

#include <ostream>

#include "lattice_mesh.h"

namespace skVek {

using skLinear::Point2;
using skLinear::Range2d;

namespace {

/// Fixed when the library is loaded: a host's later changes to the kernel's tolerance do not reach it.
const double kIntersectionTolerance = 1000 * NK_tol_dist;

Point2 parametersOf(const skGeom::CompactMesh& mesh, const skGeom::MeshCoord& coord) {
    Point2 uv;
    for (int k = 0; k < 3; ++k)
        uv += skLinear::Vector2(Point2(mesh.getUVs() + 2 * mesh.getTriangle(coord.triangle)[k])) * coord.weights[k];
    return uv;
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
    for (const skGeom::MeshIntersectPair& pair : points) {
        const Point2 uv = parametersOf(*mFaceMesh, pair.first);
        checkVertices(uv[0], uv[1]);
    }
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
