/*
 * Builds new meshes out of existing ones: several joined, one with its equal vertices merged, or
 * the selected part of one. Merging and extraction share a scheme: they list the vertices to keep,
 * map each old index to a new one, then gather the vertices and renumber the triangles. Results
 * are put together in a separate mesh and moved into place last, so the inputs stay readable until
 * then.
 */
#include <plinth/Progress.h>
#include <strata/MeshOps.h>

#include <bit>
#include <optional>

namespace skGeom {

namespace {

/// The positions or one attribute of a mesh.
struct Channel {
    const float* values;
    std::size_t components;

    const float* of(int vertex) const { return values + components * vertex; }
};

std::vector<Channel> channelsOf(const PointMesh& mesh) {
    std::vector<Channel> channels{{mesh.getVertices(), 3}};
    for (const auto& [name, attribute] : mesh.getAttributes())
        channels.push_back({attribute.asFloat(), static_cast<std::size_t>(attribute.components())});
    return channels;
}

/// A mesh of some vertices of `source`, with their attributes.
CompactMesh gatherVertices(const PointMesh& source, const std::vector<int>& vertices) {
    CompactMesh result(static_cast<int>(vertices.size()));
    const auto gather = [&](const Channel& from, float* to) {
        // copy_n returns the end of what it wrote, so `to` moves on and the values are packed in
        // the order of `vertices`.
        for (const int vertex : vertices) to = std::copy_n(from.of(vertex), from.components, to);
    };
    gather({source.getVertices(), 3}, result.getVertices());
    for (const auto& [name, attribute] : source.getAttributes())
        gather({attribute.asFloat(), static_cast<std::size_t>(attribute.components())},
               result.createAttribute(name, attribute.components())->asFloat());
    result.setUVRange(source.getUVRange());
    return result;
}

/// Gives `result` the renumbered triangles of `source` that `keep(triangle, a, b, c)` accepts.
template <class Keep>
void gatherTriangles(const CompactMesh& source, const std::vector<int>& newIndex, CompactMesh& result, Keep keep) {
    // Sized for every triangle at first and cut down to the accepted ones at the end.
    result.resizeTriangleArray(source.getNumTriangles());
    int* out = result.getTriangles();
    int count = 0;
    for (int t = 0; t < source.getNumTriangles(); ++t) {
        // The corners are written before `keep` is asked. A refused triangle leaves `out` where it
        // is, and the next one overwrites it.
        for (int k = 0; k < 3; ++k) out[k] = newIndex[source.getTriangle(t)[k]];
        if (keep(t, out[0], out[1], out[2])) {
            out += 3;
            ++count;
        }
    }
    result.resizeTriangleArray(count);
}

// Vertices that `agree` calls equal have to hash alike, or meshCompact would look for them in
// different slots.
std::uint64_t hashOf(const std::vector<Channel>& channels, int vertex) {
    std::uint64_t hash = 0;
    for (const Channel& channel : channels)
        for (std::size_t i = 0; i < channel.components; ++i) {
            // Adding zero makes -0 hash like +0, to which it is equal.
            hash = (hash ^ std::bit_cast<std::uint32_t>(channel.of(vertex)[i] + 0.0f)) * 0x9E3779B97F4A7C15u;
            // Slots are taken from the low bits, so the high half is folded down into them.
            hash ^= hash >> 32;
        }
    return hash;
}

// Values are compared exactly, without a tolerance. A vertex with a NaN agrees with none and so is
// never merged.
bool agree(const std::vector<Channel>& channels, int a, int b) {
    return std::all_of(channels.begin(), channels.end(), [=](const Channel& channel) {
        return std::equal(channel.of(a), channel.of(a) + channel.components, channel.of(b));
    });
}

void createCommonAttributes(const std::vector<const MeshPlacement*>& placements, CompactMesh& result) {
    if (placements.empty()) return;
    for (const auto& named : placements.front()->mesh->getAttributes()) {
        const int components = named.second.components();
        // An attribute is kept only if each mesh has it with the same number of components;
        // otherwise some vertices would have no values for it.
        const bool common = std::all_of(placements.begin(), placements.end(), [&](const MeshPlacement* placement) {
            const MeshAttributes* attribute = placement->mesh->getAttribute(named.first);
            return attribute && attribute->components() == components;
        });
        if (common) result.createAttribute(named.first, components);
    }
}

void copyInto(const CompactMesh& mesh, CompactMesh& result, int firstVertex, int firstTriangle) {
    const auto copy = [&](const float* from, float* to, std::size_t components) {
        std::copy_n(from, components * mesh.getNumVertices(), to + components * firstVertex);
    };
    copy(mesh.getVertices(), result.getVertices(), 3);
    // The loop goes over the attributes of `result`, which createCommonAttributes has limited to
    // those found in every mesh, so the lookup in `mesh` succeeds.
    for (const auto& [name, attribute] : result.getAttributes())
        copy(mesh.getAttribute(name)->asFloat(), result.getAttribute(name)->asFloat(), attribute.components());
    // Indices move up by the vertices already placed: after a mesh of 4 vertices, the triangle 0,
    // 1, 2 becomes 4, 5, 6.
    std::transform(mesh.getTriangle(0), mesh.getTriangle(mesh.getNumTriangles()),
                   result.getTriangles() + 3 * static_cast<std::size_t>(firstTriangle),
                   [=](int vertex) { return vertex + firstVertex; });
}

}  // namespace

void meshSwap(CompactMesh& a, CompactMesh& b) { std::swap(a, b); }

void meshConcatenate(const sk::list<MeshPlacement>& placements, CompactMesh& result) {
    std::vector<const MeshPlacement*> present;
    int numVertices = 0;
    int numTriangles = 0;
    for (const MeshPlacement& placement : placements) {
        // Placements without vertices are left out here, so that an empty mesh cannot strip the
        // others of their common attributes.
        if (!placement.mesh || placement.mesh->getNumVertices() == 0) continue;
        present.push_back(&placement);
        numVertices += placement.mesh->getNumVertices();
        numTriangles += placement.mesh->getNumTriangles();
    }
    // Joined apart from `result`, which may itself be one of the meshes placed.
    CompactMesh joined(numVertices);
    joined.resizeTriangleArray(numTriangles);
    createCommonAttributes(present, joined);

    int firstVertex = 0;
    int firstTriangle = 0;
    for (const MeshPlacement* placement : present) {
        std::optional<CompactMesh> moved;
        // Only a placement with a transform of its own pays for a copy. The copy is what gets
        // moved; the placed mesh stays unchanged.
        if (placement->transform != skLinear::AffineMatrixFlt())
            meshTransform(moved.emplace(*placement->mesh), placement->transform);
        copyInto(moved ? *moved : *placement->mesh, joined, firstVertex, firstTriangle);
        firstVertex += placement->mesh->getNumVertices();
        firstTriangle += placement->mesh->getNumTriangles();
    }
    result = std::move(joined);
}

void meshCompact(CompactMesh& mesh, skUtil::Progress& progress) {
    const std::vector<Channel> channels = channelsOf(mesh);
    // A power of two, so that a mask can wrap the slots, and more than twice the vertices, so that
    // a probe always meets an empty slot: 3 vertices ask for 7 and get 8.
    std::vector<int> table(std::bit_ceil(2 * static_cast<std::size_t>(mesh.getNumVertices()) + 1), -1);
    std::vector<int> newIndex(mesh.getNumVertices());
    std::vector<int> kept;
    for (int vertex = 0; vertex < mesh.getNumVertices(); ++vertex) {
        // The table holds positions in `kept`, with -1 for an empty slot. A slot taken by a
        // different vertex sends the search on to the next, wrapping at the end.
        std::size_t slot = hashOf(channels, vertex) & (table.size() - 1);
        while (table[slot] >= 0 && !agree(channels, kept[table[slot]], vertex)) slot = (slot + 1) & (table.size() - 1);
        if (table[slot] < 0) {
            table[slot] = static_cast<int>(kept.size());
            // The first of each group of equal vertices stands for all, so those kept stay in
            // their old order. If vertices 0 and 2 of three are equal, `kept` is 0, 1 and
            // `newIndex` is 0, 1, 0.
            kept.push_back(vertex);
        }
        newIndex[vertex] = table[slot];
    }

    CompactMesh result = gatherVertices(mesh, kept);
    // Triangles with two corners merged into one have collapsed and are dropped.
    gatherTriangles(mesh, newIndex, result, [](int, int a, int b, int c) { return a != b && b != c && c != a; });
    result.resizeLineStripArrays(mesh.getNumLineStripPoints(), mesh.getNumLineStrips());
    std::copy_n(mesh.getLineStripLengths(), mesh.getNumLineStrips(), result.getLineStripLengths());
    // Strips keep their lengths and are only renumbered, so a strip may name the same vertex twice
    // in a row after merging.
    for (int i = 0; i < mesh.getNumLineStripPoints(); ++i)
        result.getLineStripPoints()[i] = newIndex[mesh.getLineStripPoints()[i]];
    if (mesh.getNumLines() > 0) result.fullyPopulateLineArray();
    mesh = std::move(result);
    progress.set(1.0);
}

void meshExtract(const CompactMesh& source, CompactMesh& result) {
    // Indices beyond the end of a selection count as not selected, so a selection never sized to
    // the mesh selects nothing.
    const auto isSelected = [](const BitVector& selection, int i) { return i < selection.size() && selection.test(i); };
    // -1 marks a vertex that is left behind.
    std::vector<int> newIndex(source.getNumVertices(), -1);
    std::vector<int> kept;
    for (int vertex = 0; vertex < source.getNumVertices(); ++vertex)
        if (isSelected(source.getSelectedVertices(), vertex)) {
            newIndex[vertex] = static_cast<int>(kept.size());
            kept.push_back(vertex);
        }
    CompactMesh extracted = gatherVertices(source, kept);
    gatherTriangles(source, newIndex, extracted, [&](int triangle, int a, int b, int c) {
        // A triangle has to be selected itself and have all its corners kept: a single corner at
        // -1 makes the minimum negative and drops it.
        return isSelected(source.getSelectedTriangles(), triangle) && std::min({a, b, c}) >= 0;
    });
    result = std::move(extracted);
}

}  // namespace skGeom
