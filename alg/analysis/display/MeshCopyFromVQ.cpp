/*
 * Turns one polygon patch, or a linked list of surface patches, into a triangle mesh. Faces are
 * first broken into triples of vertex indices, which then fill the mesh beside the patch's own
 * points, normals and uvs. Patches from a list are joined into one mesh. The normals come last,
 * because the vote on their side needs the winding of the finished triangles. The caller owns the
 * mesh returned, and gets null for null input or a list in which no node has polygons.
 */
#include <quillory/MeshCopyFromVQ.h>

#include <quillory/MeshTriangles.h>
#include <strata/MeshOps.h>

namespace skVek {

using skGeom::CompactMesh;

namespace {

/// Three vertex indices for each triangle of the patch's faces.
std::vector<int> triangulate(const VQ_Polygons& patch, bool keepWinding) {
    std::vector<int> corners;
    // Swapping the outer two corners reverses the winding and leaves the middle one in place: (4,
    // 5, 6) becomes (6, 5, 4).
    const auto add = [&](int a, int b, int c) {
        corners.insert(corners.end(), {keepWinding ? a : c, b, keepWinding ? c : a});
    };
    for (int i = 0; patch.triangles && i < patch.triangles->count; ++i) {
        const int* t = patch.triangles->indices + 3 * static_cast<std::size_t>(i);
        add(t[0], t[1], t[2]);
    }
    for (int i = 0; patch.quads && i < patch.quads->count; ++i) {
        const int* q = patch.quads->indices + 4 * static_cast<std::size_t>(i);
        add(q[0], q[1], q[2]);
        add(q[0], q[2], q[3]);
    }
    for (int i = 0; patch.polygons && i < patch.polygons->count; ++i) {
        const int* p = patch.polygons->entries[i].indices;
        // A fan around the first corner, built from its last triangle to its first. Five corners
        // give (0, 3, 4), (0, 2, 3), (0, 1, 2); fewer than three give nothing.
        for (int j = patch.polygons->entries[i].corners - 2; j >= 1; --j)
            corners.insert(corners.end(), {p[0], p[keepWinding ? j : j + 1], p[keepWinding ? j + 1 : j]});
    }
    return corners;
}

CompactMesh meshOf(const VQ_Polygons& patch, const float* uvs, bool keepWinding) {
    if (!patch.vertices) return {};
    CompactMesh mesh(patch.vertices->count, patch.vertices->points, patch.normals ? patch.normals->vectors : nullptr,
                     uvs);
    const std::vector<int> corners = triangulate(patch, keepWinding);
    mesh.resizeTriangleArray(static_cast<int>(corners.size() / 3));
    std::copy(corners.begin(), corners.end(), mesh.getTriangles());
    return mesh;
}

// Lets each triangle corner vote on whether its vertex normal opposes the triangle's facing. The
// normals are then all negated or all kept, so a mixed set stays mixed. A right angle counts as
// agreement, and a tie changes nothing.
void orientNormals(CompactMesh& mesh) {
    float* normals = mesh.getNormals();
    if (!normals) return;
    std::int64_t majorityAgainst = 0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const skLinear::Normal facing = meshTriNormal(mesh.getVertices(), mesh.getTriangle(t));
        for (int k = 0; k < 3; ++k)
            majorityAgainst += dot(facing, skGeom::vectorAt(normals, mesh.getTriangle(t)[k])) < 0 ? 1 : -1;
    }
    if (majorityAgainst > 0)
        for (int v = 0; v < mesh.getNumVertices(); ++v) skGeom::storeAt(normals, v, -skGeom::vectorAt(normals, v));
    skGeom::meshNormalize(normals, mesh.getNumVertices());
}

}  // namespace

CompactMesh* meshCopyFromVQ(const VQ_Polygons* polygons, bool keepWinding) {
    if (!polygons) return nullptr;
    auto mesh = std::make_unique<CompactMesh>(meshOf(*polygons, nullptr, keepWinding));
    orientNormals(*mesh);
    return mesh.release();
}

CompactMesh* meshCopyFromVQ(const VQ_Surface* surfaces) {
    // A list keeps its elements in place as it grows, so the mesh pointers held in the placements
    // stay valid until the meshes are joined.
    std::list<CompactMesh> patches;
    sk::list<skGeom::MeshPlacement> placements;
    for (const VQ_Surface* node = surfaces; node; node = node->next)
        if (node->polygons) placements.push_back({&patches.emplace_back(meshOf(*node->polygons, node->uvs, true))});
    if (patches.empty()) return nullptr;
    auto mesh = std::make_unique<CompactMesh>();
    skGeom::meshConcatenate(placements, *mesh);
    orientNormals(*mesh);
    return mesh.release();
}

}  // namespace skVek
