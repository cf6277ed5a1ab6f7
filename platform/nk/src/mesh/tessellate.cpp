#include <nk/faces.h>
#include <nk/flatten.h>
#include <nk/objects.h>

#include <numeric>

#include "face_mesher.h"
#include "rounding.h"
#include "sheets.h"
#include "topology/joined_sets.h"
#include "wireframe.h"

namespace nk {
namespace {

using Meshers = std::vector<std::optional<mesh::FaceMesher>>;

/// Returns the outline's tangled segments.
std::vector<mesh::RimPoint> triangulate(const mesh::Wireframe& wireframe, int face, const mesh::Outline& outline,
                                        Meshers& meshers) {
    return meshers[face]
        .emplace(wireframe.chartOf(face), *wireframe.gridOf(face), wireframe.criteria(), outline)
        .tangledSegments();
}

/// Triangulates every outline. Where one crosses itself, as beside a cusp or a narrow neck, its edges are sampled more
/// finely, which changes the neighbours' outlines too.
Meshers triangulateOutlines(mesh::Wireframe& wireframe, std::size_t faceCount) {
    constexpr int kRounds = 6;
    Meshers meshers(faceCount);
    std::vector<int> changed(faceCount);
    std::iota(changed.begin(), changed.end(), 0);
    for (int round = 0; !changed.empty(); ++round) {
        std::vector<mesh::RimPoint> tangled;
        for (const int face : changed) {
            if (!wireframe.gridOf(face)) continue;
            const auto own = triangulate(wireframe, face, wireframe.outlineOf(face), meshers);
            tangled.insert(tangled.end(), own.begin(), own.end());
        }
        if (round == kRounds) break;
        changed = wireframe.divide(tangled);
    }
    return meshers;
}

/// What is still tangled crosses in the model itself, by a hair as a rule.
void clipTangles(const mesh::Wireframe& wireframe, int face, Meshers& meshers) {
    constexpr int kRounds = 24;
    std::vector<mesh::RimPoint> tangled = meshers[face]->tangledSegments();
    if (tangled.empty()) return;
    mesh::Outline outline = wireframe.outlineOf(face);
    for (int round = 0; round < kRounds && outline.clipEars(tangled, 0.5 * wireframe.criteria().chord); ++round)
        tangled = triangulate(wireframe, face, outline, meshers);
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

std::vector<FaceMesh> tessellateJoined(std::span<const nk_face* const> faces, const MeshOptions& options,
                                       Atlas& atlas) {
    mesh::Wireframe wireframe(faces, options, atlas);
    Meshers meshers = triangulateOutlines(wireframe, faces.size());
    for (int face = 0; face < std::ssize(faces); ++face)
        if (meshers[face]) clipTangles(wireframe, face, meshers);
    int nextId = wireframe.idCount();
    for (auto& mesher : meshers)
        if (mesher) mesher->fill(nextId);
    separateCoincidentEdges(meshers, nextId);

    std::vector<FaceMesh> meshes;
    for (auto& mesher : meshers) {
        meshes.push_back(mesher ? mesher->mesh() : FaceMesh{});
        mesher.reset();
    }
    // The loop of a sliver can come out clockwise, by no more than the model's noise.
    for (int face = 0; face < std::ssize(faces); ++face)
        if (wireframe.runsAgainstNeighbours(face))
            for (std::array<int, 3>& triangle : meshes[face].triangles) std::swap(triangle[1], triangle[2]);
    if (wireframe.hasPartners()) {
        mesh::separateSheets(meshes, nextId);
        mesh::keepApartAsFloats(meshes, nextId, wireframe.openIds());
    }
    for (FaceMesh& part : meshes) mesh::dropNullTriangles(part);
    return meshes;
}

}  // namespace

std::vector<FaceMesh> tessellate(std::span<const nk_face* const> faces, const MeshOptions& options) {
    // Sets that do not touch are meshed one after the other, which keeps the working memory small.
    const DisjointSets joined = joinedSets(faces);
    std::vector<std::vector<int>> sets(faces.size());
    for (int face = 0; face < std::ssize(faces); ++face) sets[joined.find(face).member].push_back(face);

    Atlas atlas;
    std::vector<FaceMesh> meshes(faces.size());
    for (const std::vector<int>& set : sets) {
        if (set.empty()) continue;
        std::vector<const nk_face*> members;
        for (const int face : set) members.push_back(faces[face]);
        std::vector<FaceMesh> parts = tessellateJoined(members, options, atlas);
        for (std::size_t k = 0; k < set.size(); ++k) meshes[set[k]] = std::move(parts[k]);
    }
    for (std::size_t k = 0; k < faces.size(); ++k)
        if (faces[k] && !faces[k]->first) meshes[k] = tessellate(flatten(faces[k]->surface), options);
    return meshes;
}

FaceMesh tessellate(const Surface& surface, const MeshOptions& options) {
    const Owned<nk_face> face(nk_face_srf(toRecord(surface)));
    const nk_face* const faces[] = {face.get()};
    Atlas atlas;
    FaceMesh mesh = std::move(tessellateJoined(faces, options, atlas).front());
    for (MeshVertex& vertex : mesh.vertices) vertex.edge = nullptr;
    return mesh;
}

}  // namespace nk
