/*
 * Settles where mesh vertices lie once they are rounded to floats, and removes triangles that
 * collapse there. A hash table leads from rounded places to the ids that own them; the vertices
 * that must stay claim theirs first, and the others then take the first free place at or around
 * their own. Copies of a vertex in several meshes share an id and so end up together.
 */
#include "rounding.h"

#include <bit>
#include <cstdint>

namespace nk::mesh {
namespace {

using Floats = std::array<float, 3>;

/// Adding zero turns -0 into 0, so that equal floats have equal bits.
Floats asFloats(const Vec3& p) {
    return {static_cast<float>(p.x) + 0.0f, static_cast<float>(p.y) + 0.0f, static_cast<float>(p.z) + 0.0f};
}

/// The places that ids have claimed, in an open hash table.
class Claims {
public:
    // The number of slots is a power of two, as the mask in claim() requires, and more than twice
    // the number of ids, which leaves free slots to end a search: 3 ids get 8.
    explicit Claims(int idCount) : mPlaces(idCount), mSlots(std::bit_ceil(2 * mPlaces.size() + 1), -1) {}

    /// False when another id was there first.
    bool claim(int id, const Floats& place) {
        // Written before the search, because a slot holds only an id whose place is looked up
        // here; a slot that has just been taken then matches at once.
        mPlaces[id] = place;
        std::uint64_t hash = 0;
        for (const float value : place) hash = (hash ^ std::bit_cast<std::uint32_t>(value)) * 0x9E3779B97F4A7C15u;
        for (std::size_t slot = hash >> 32;; ++slot) {
            int& owner = mSlots[slot & (mSlots.size() - 1)];
            if (owner < 0) owner = id;
            if (mPlaces[owner] == place) return owner == id;
        }
    }

    /// Tries the neighbouring floats in turn, but stays put if all those are taken.
    void claimNear(int id, const Floats& place) {
        constexpr int kNeighbours = 27;
        // The attempt is read in base 3, with one digit per axis: 0 stays, 1 steps up, 2 steps
        // down. Attempt 0 is the place itself, and attempt 5 moves x down and y up.
        for (int attempt = 0; attempt < kNeighbours; ++attempt) {
            Floats moved = place;
            for (int axis = 0, digits = attempt; digits > 0; ++axis, digits /= 3)
                if (digits % 3 != 0)
                    moved[axis] = std::nextafter(moved[axis], digits % 3 == 1 ? HUGE_VALF : -HUGE_VALF);
            if (claim(id, moved)) return;
        }
        mPlaces[id] = place;
    }

    const Floats& placeOf(int id) const { return mPlaces[id]; }

private:
    std::vector<Floats> mPlaces;
    std::vector<int> mSlots;
};

}  // namespace

void keepApartAsFloats(std::span<FaceMesh> meshes, int idCount, const std::vector<bool>& open) {
    Claims claims(idCount);
    for (const FaceMesh& mesh : meshes)
        for (const MeshVertex& vertex : mesh.vertices)
            if (vertex.id >= 0 && vertex.id < std::ssize(open) && open[vertex.id])
                claims.claim(vertex.id, asFloats(vertex.point));

    std::vector<bool> placed = open;
    placed.resize(idCount);
    for (FaceMesh& mesh : meshes) {
        for (MeshVertex& vertex : mesh.vertices) {
            if (vertex.id < 0) continue;
            const Floats own = asFloats(vertex.point);
            // The first vertex met with an id decides for all its copies, which then take over the
            // same place.
            if (!placed[vertex.id]) claims.claimNear(vertex.id, own);
            placed[vertex.id] = true;
            // A point that already rounds to its place keeps its full precision.
            if (const Floats& place = claims.placeOf(vertex.id); place != own)
                vertex.point = {place[0], place[1], place[2]};
        }
    }
}

void dropNullTriangles(FaceMesh& mesh) {
    const auto repeats = [&](auto keyOf) {
        return [&mesh, keyOf](const std::array<int, 3>& triangle) {
            const auto corner = [&](int k) { return keyOf(mesh.vertices[triangle[k]]); };
            return corner(0) == corner(1) || corner(1) == corner(2) || corner(2) == corner(0);
        };
    };
    std::erase_if(mesh.triangles, repeats([](const MeshVertex& vertex) { return vertex.id; }));
    const auto vanishes = repeats([](const MeshVertex& vertex) { return asFloats(vertex.point); });
    if (!std::all_of(mesh.triangles.begin(), mesh.triangles.end(), vanishes)) std::erase_if(mesh.triangles, vanishes);

    std::vector<int> numbers(mesh.vertices.size(), -1);
    std::vector<MeshVertex> used;
    used.reserve(mesh.vertices.size());
    // Numbers the vertices in the order of their first use; -1 marks one that has not been met
    // yet.
    for (std::array<int, 3>& triangle : mesh.triangles) {
        for (int& corner : triangle) {
            if (numbers[corner] < 0) {
                numbers[corner] = static_cast<int>(used.size());
                used.push_back(mesh.vertices[corner]);
            }
            corner = numbers[corner];
        }
    }
    mesh.vertices = std::move(used);
}

}  // namespace nk::mesh
