/*
 * Fits a surface to the selected part of a mesh. setInputMesh() builds a separate, repaired and
 * transformed sub-mesh and gives it to the approximation operator, on which the plane, corner and
 * fitting calls work. The sub-mesh is owned here, but the cache is borrowed from the caller and
 * must outlive its use by this object.
 */
#include <quillory/ZRTSurfaceMeshApprox.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCache.h>
#include <strata/MeshCurve.h>
#include <strata/MeshOps.h>
#include <strata/MeshRepair.h>
#include <zrt/SurfaceMeshApproxOperator.h>

namespace skVek {

class ZRTSurfaceMeshApproxImpl : public sk::ImplBase {
public:
    skZRT::SurfaceMeshApproxOperator approx;
    std::unique_ptr<skGeom::CompactMesh> subMesh;
    skGeom::MeshCache* cache = nullptr;
};

ZRTSurfaceMeshApprox::ZRTSurfaceMeshApprox() : mImpl(std::make_unique<ZRTSurfaceMeshApproxImpl>()) {}
ZRTSurfaceMeshApprox::ZRTSurfaceMeshApprox(const ZRTSurfaceMeshApprox&) = default;
ZRTSurfaceMeshApprox::ZRTSurfaceMeshApprox(ZRTSurfaceMeshApprox&&) noexcept = default;
ZRTSurfaceMeshApprox::~ZRTSurfaceMeshApprox() = default;

void ZRTSurfaceMeshApprox::setInputMesh(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache,
                                        const skLinear::AffineMatrixFlt& transform) {
    // Comes first so that the operator has dropped its input before the old sub-mesh is destroyed
    // at the end of this function.
    mImpl->approx.clearInputMesh();
    mImpl->cache = &cache;
    // The previous sub-mesh may be the very mesh that is given.
    const std::unique_ptr<skGeom::CompactMesh> previous = std::move(mImpl->subMesh);
    const auto selects = [](const skGeom::BitVector& bits, int size) {
        // A selection counts if it has one bit per element and at least one bit set. For 100
        // triangles, 100 bits with one set pass, while 80 bits are treated as nothing selected.
        return bits.size() == size && bits.count() > 0;
    };
    // Triangles and vertices must both be selected. Otherwise the sub-mesh stays null, and
    // createSurface() answers with an empty handle.
    if (!selects(mesh.getSelectedTriangles(), mesh.getNumTriangles()) ||
        !selects(mesh.getSelectedVertices(), mesh.getNumVertices()))
        return;
    mImpl->subMesh = std::make_unique<skGeom::CompactMesh>();
    skGeom::CompactMesh& subMesh = *mImpl->subMesh;
    skGeom::meshExtract(mesh, subMesh);
    skGeom::MeshRepair::repairAll(subMesh, nullptr);
    skGeom::meshTransform(subMesh, transform);
    // Normals come after the repair and the transform, since both can change the geometry they
    // depend on.
    skGeom::meshComputeNormals(subMesh);
    mImpl->approx.setInputMesh(subMesh, cache);
}

// The pointer stays owned by this object and ends with the next setInputMesh(), though it may
// itself be passed to that call.
skGeom::CompactMesh* ZRTSurfaceMeshApprox::getSubMesh() const { return mImpl->subMesh.get(); }

void ZRTSurfaceMeshApprox::getSubMeshBoundaries(sk::vector<sk::Reference<skGeom::Polyline>>& boundaries) const {
    boundaries.clear();
    if (!mImpl->subMesh) return;
    const skGeom::CompactMesh& mesh = *mImpl->subMesh;
    // The cache pointer is set whenever a sub-mesh exists, because setInputMesh() stores it first.
    const skGeom::IndexLists& loops = mImpl->cache->getBoundaries(mesh)->loops();
    for (int i = 0; i < loops.size(); ++i)
        boundaries.push_back(skGeom::meshConvertLine(mesh, *mImpl->cache->getAdjTris(mesh), loops, i).asPolyline(mesh));
}

bool ZRTSurfaceMeshApprox::getCalculatedPlane(skLinear::ParamPlane& plane) const {
    return mImpl->approx.getCalculatedPlane(plane);
}

void ZRTSurfaceMeshApprox::setBasePlane(const skLinear::ParamPlane& plane) { mImpl->approx.setBasePlane(plane); }

void ZRTSurfaceMeshApprox::resetCalculatedPlane() { mImpl->approx.resetCalculatedPlane(); }

bool ZRTSurfaceMeshApprox::getCornerPoints(sk::vector<skLinear::Point>& corners) const {
    // The operator writes through a bare pointer, so room for four points must exist beforehand. A
    // failure empties the list, so the caller sees four points or none.
    corners.resize(4);
    if (!mImpl->approx.getCornerPoints(corners.data())) corners.clear();
    return !corners.empty();
}

void ZRTSurfaceMeshApprox::setCornerPoints(const sk::vector<skLinear::Point>& corners) {
    // The operator gets a pointer without a length, so a list of fewer than four points is ignored
    // and the earlier corners stay.
    if (corners.size() >= 4) mImpl->approx.setCornerPoints(corners.data());
}

skZRT::SurfaceHandle ZRTSurfaceMeshApprox::createSurface(int degreeU, int degreeV, bool extrapolate, bool meshBoundary,
                                                         bool smooth, double smoothFactor) {
    if (!mImpl->subMesh) return {};
    skZRT::SurfaceMeshApproxOperator& approx = mImpl->approx;
    // The fitting settings are sent again before each run, so none carries over from an earlier
    // call. Base plane and corner points are not touched here.
    approx.setUVDegree(degreeU, degreeV);
    approx.setExtrapolate(extrapolate);
    approx.setMeshBoundary(meshBoundary);
    approx.setSmooth(smooth);
    approx.setSmoothFactor(smoothFactor);
    return approx.run() ? approx.getResult() : skZRT::SurfaceHandle();
}

}  // namespace skVek
