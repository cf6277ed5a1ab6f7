/*
 * Builds search structures for a mesh on first request and hands out pointers to the stored ones
 * afterwards. Requests go through one locked lookup, which finds the mesh's entry and fills the
 * wanted member if it is empty. Structures that rest on another one request that first.
 */
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCache.h>
#include <strata/Octree.h>

#include <mutex>
#include <optional>

namespace skGeom {

namespace {

struct Entry {
    std::optional<Octree> octree;
    std::optional<OctreeTris> octreeTris;
    std::optional<MeshAdjTris> adjTris;
    std::optional<MeshAdjVertices> adjVertices;
    std::optional<MeshBoundaries> boundaries;
};

}  // namespace

struct MeshCache::State {
    std::mutex mutex;
    // Keyed by identity and not by address, which a later mesh may get again.
    std::map<std::weak_ptr<const void>, Entry, std::owner_less<>> entries;

    template <class Structure, class... Arguments>
    const Structure* get(std::optional<Structure> Entry::*member, const CompactMesh& mesh,
                         const Arguments&... arguments) {
        const std::lock_guard lock(mutex);
        const auto [entry, isNew] = entries.try_emplace(mesh.identity());
        // Entries of meshes that are gone are dropped when a new mesh arrives. Erasing other nodes
        // of a map leaves this iterator and pointers into live entries valid.
        if (isNew) std::erase_if(entries, [](const auto& other) { return other.first.expired(); });
        std::optional<Structure>& structure = entry->second.*member;
        // The arguments count only for the first build: a later request with another cell size
        // gets the octree already there.
        if (!structure) structure.emplace(mesh, arguments...);
        return &*structure;
    }
};

MeshCache::MeshCache() : mState(std::make_unique<State>()) {}

MeshCache::~MeshCache() = default;

const Octree* MeshCache::getOctree(const CompactMesh& mesh, int cellSize) {
    return mState->get(&Entry::octree, mesh, cellSize);
}

const OctreeTris* MeshCache::getOctreeTris(const CompactMesh& mesh) {
    // The inner request runs as an argument, so it has released the mutex before the outer one
    // locks it; nesting the locks would deadlock.
    return mState->get(&Entry::octreeTris, mesh, *getOctree(mesh));
}

const MeshAdjTris* MeshCache::getAdjTris(const CompactMesh& mesh) { return mState->get(&Entry::adjTris, mesh); }

const MeshAdjVertices* MeshCache::getAdjVertices(const CompactMesh& mesh) {
    return mState->get(&Entry::adjVertices, mesh, *getAdjTris(mesh));
}

const MeshBoundaries* MeshCache::getBoundaries(const CompactMesh& mesh) {
    return mState->get(&Entry::boundaries, mesh, *getAdjTris(mesh));
}

}  // namespace skGeom
