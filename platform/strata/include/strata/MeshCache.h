#pragma once

#include <strata/export.h>

#include <memory>

namespace skGeom {

class CompactMesh;
class MeshAdjTris;
class MeshAdjVertices;
class MeshBoundaries;
class Octree;
class OctreeTris;

/// Builds the search structures of meshes on demand and keeps them. Threads may share a cache.
/// What it hands out is never null, and lives until the mesh is modified or deleted, or the cache is.
class STRATA_EXPORT MeshCache {
public:
    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// `cellSize` matters only to the call that builds the octree.
    const Octree* getOctree(const CompactMesh& mesh, int cellSize = 16);
    const OctreeTris* getOctreeTris(const CompactMesh& mesh);
    const MeshAdjTris* getAdjTris(const CompactMesh& mesh);
    const MeshAdjVertices* getAdjVertices(const CompactMesh& mesh);
    const MeshBoundaries* getBoundaries(const CompactMesh& mesh);

private:
    struct State;
    std::unique_ptr<State> mState;
};

}  // namespace skGeom
