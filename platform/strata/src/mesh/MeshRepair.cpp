/*
 * Rebuilds a mesh from its positions and triangles alone: equal vertices are merged, then the
 * triangles worth keeping are selected and extracted with their vertices. Merging comes first,
 * since duplicate triangles can be told by their indices only once equal positions share an index.
 */
#include <plinth/Progress.h>
#include <strata/MeshOps.h>
#include <strata/MeshRepair.h>

#include <array>
#include <set>

namespace skGeom {

void MeshRepair::repairAll(CompactMesh& mesh, skUtil::Progress* progress) {
    // Attributes are left behind, so vertices at the same position merge even where their
    // attributes differ.
    CompactMesh bare(mesh.getNumVertices(), mesh.getVertices());
    bare.resizeTriangleArray(mesh.getNumTriangles());
    std::copy_n(mesh.getTriangles(), 3 * static_cast<std::size_t>(mesh.getNumTriangles()), bare.getTriangles());
    skUtil::Progress silent;
    meshCompact(bare, progress ? *progress : silent);

    bare.getSelectedVertices().resize(bare.getNumVertices());
    bare.getSelectedTriangles().resize(bare.getNumTriangles());
    const auto isFinite = [&](int vertex) { return std::isfinite(vectorAt(bare.getVertices(), vertex).length2()); };
    std::set<std::array<int, 3>> seen;
    for (int triangle = 0; triangle < bare.getNumTriangles(); ++triangle) {
        std::array<int, 3> corners;
        std::copy_n(bare.getTriangle(triangle), 3, corners.begin());
        // Sorted corners make 3, 1, 2 and 2, 1, 3 the same triangle whatever the winding; the
        // first one met is kept.
        std::sort(corners.begin(), corners.end());
        if (!std::all_of(corners.begin(), corners.end(), isFinite) || !seen.insert(corners).second) continue;
        bare.getSelectedTriangles().set(triangle);
        // Vertices are selected through kept triangles only, which drops those that no triangle
        // uses.
        for (const int vertex : corners) bare.getSelectedVertices().set(vertex);
    }
    meshExtract(bare, mesh);
}

}  // namespace skGeom
