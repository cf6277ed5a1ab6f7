/*
 * Selects mesh triangles around a picked coordinate by comparing normals within an angle, then
 * copies the operator's face list into the mesh's own selection and derives the vertex selection
 * from it. One operator, bound to the mesh at construction, serves all calls.
 */
#include <quillory/ZRTMeshSelector.h>
#include <strata/CompactMesh.h>
#include <strata/MeshCache.h>
#include <strata/MeshCurve.h>
#include <strata/MeshSelect.h>
#include <zrt/MeshSubsetOperator.h>

namespace skVek {

ZRTMeshSelector::ZRTMeshSelector(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache)
    : mMesh(mesh), mCache(cache), mOperator(std::make_unique<skZRT::MeshSubsetOperator>()) {
    mOperator->setReferenceMesh(mesh, cache);
}

ZRTMeshSelector::~ZRTMeshSelector() = default;

void ZRTMeshSelector::select(const skGeom::MeshCoord& coord, double angle, bool subtract) {
    // A coordinate that isn't on the mesh leaves the present selection alone.
    if (!skGeom::meshContains(mMesh, coord)) return;
    const double radians = skLinear::toRadians(angle);
    mOperator->setMergeMode(!subtract);
    mOperator->setSubtractMode(subtract);
    mOperator->setRefNormalSelection(coord.evaluate(mMesh.getVertices(), mMesh.getTriangles()), radians, radians);
    mOperator->run();
    sk::vector<int> triangles;
    mOperator->getResultFaceList(triangles);

    skGeom::MeshSelect selection(mMesh, *mCache.getAdjTris(mMesh));
    // The loop below just sets bits, so old ones have to be cleared first. The vertices follow
    // last, as they are derived from the triangles.
    mMesh.getSelectedTriangles().resetAll();
    for (const int triangle : triangles) mMesh.getSelectedTriangles().set(triangle);
    selection.selectVerticesFromTriangles();
}

}  // namespace skVek
