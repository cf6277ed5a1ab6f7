#pragma once

#include <quillory/export.h>

#include <memory>

namespace skGeom {
class CompactMesh;
class MeshCache;
struct MeshCoord;
}  // namespace skGeom

namespace skZRT {
class MeshSubsetOperator;
}

namespace skVek {

/// Selects regions of a mesh by their normals. The mesh and its cache must outlive it.
class QUILLORY_EXPORT ZRTMeshSelector {
public:
    ZRTMeshSelector(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache);
    ~ZRTMeshSelector();

    /// Adds to the mesh's selected triangles, or takes from them, the connected region around `coord` whose normals lie
    /// within `angle` degrees of the one there. The vertex selection follows. A place off the mesh changes nothing.
    void select(const skGeom::MeshCoord& coord, double angle, bool subtract);

private:
    skGeom::CompactMesh& mMesh;
    skGeom::MeshCache& mCache;
    std::unique_ptr<skZRT::MeshSubsetOperator> mOperator;
};

}  // namespace skVek
