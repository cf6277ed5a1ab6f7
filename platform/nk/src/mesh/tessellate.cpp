#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/objects.h>

#include <numeric>

#include "face_mesher.h"

namespace nk {
namespace {

using Meshers = std::vector<std::optional<mesh::FaceMesher>>;

/// Triangulates every outline. Where one crosses itself, as beside a cusp or a narrow neck, its edges are sampled more
/// finely, which changes the neighbours' outlines too.
Meshers untangledOutlines(mesh::Wireframe& wireframe, std::size_t faceCount) {
    constexpr int kRounds = 6;
    Meshers meshers(faceCount);
    std::vector<int> changed(faceCount);
    std::iota(changed.begin(), changed.end(), 0);
    for (int round = 0; !changed.empty(); ++round) {
        std::vector<mesh::RimPoint> tangled;
        for (const int face : changed) {
            const Chart* chart = wireframe.chartOf(face);
            if (!chart) continue;
            const auto own =
                meshers[face].emplace(*chart, wireframe.criteria(), wireframe.outlineOf(face)).tangledSegments();
            tangled.insert(tangled.end(), own.begin(), own.end());
        }
        if (round == kRounds) break;
        changed = wireframe.divide(tangled);
    }
    return meshers;
}

/// Two faces may each cut the same corner off their shared edge, and one face may reach round to its own seam. Either
/// puts more than two triangles on one mesh edge, until that is divided.
void separateCoincidentEdges(Meshers& meshers, int& nextId) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<mesh::EdgeKey> keys;
        for (const auto& mesher : meshers)
            if (mesher) mesher->listExposedEdges(keys);
        std::sort(keys.begin(), keys.end());
        std::vector<mesh::EdgeKey> repeated;
        for (std::size_t k = 1; k < keys.size(); ++k)
            if (keys[k] == keys[k - 1]) repeated.push_back(keys[k]);
        if (repeated.empty()) return;
        for (auto& mesher : meshers)
            if (mesher) mesher->divideEdges(repeated, nextId);
    }
}

std::vector<FaceMesh> tessellateBounded(std::span<const nk_face* const> faces, const MeshOptions& options) {
    mesh::Wireframe wireframe(faces, options);
    Meshers meshers = untangledOutlines(wireframe, faces.size());
    int nextId = wireframe.idCount();
    for (auto& mesher : meshers)
        if (mesher) mesher->fill(nextId);
    separateCoincidentEdges(meshers, nextId);

    std::vector<FaceMesh> meshes;
    for (auto& mesher : meshers) {
        meshes.push_back(mesher ? mesher->mesh() : FaceMesh{});
        mesher.reset();
    }
    return meshes;
}

}  // namespace

std::vector<FaceMesh> tessellate(std::span<const nk_face* const> faces, const MeshOptions& options) {
    std::vector<FaceMesh> meshes = tessellateBounded(faces, options);
    for (std::size_t k = 0; k < faces.size(); ++k)
        if (faces[k] && !faces[k]->first) meshes[k] = tessellate(flatten(faces[k]->surface), options);
    return meshes;
}

FaceMesh tessellate(const Surface& surface, const MeshOptions& options) {
    const Owned<nk_face> face(nk_face_srf(toRecord(surface)));
    const nk_face* const faces[] = {face.get()};
    FaceMesh mesh = std::move(tessellateBounded(faces, options).front());
    for (MeshVertex& vertex : mesh.vertices) vertex.edge = nullptr;
    return mesh;
}

}  // namespace nk
