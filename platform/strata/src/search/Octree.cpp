/*
 * Puts a triangle tree beside the octree of a mesh's vertices, built on first demand and shared
 * through `mTriangles`, and lists the mesh's lines by octree cell.
 */
#include <strata/CompactMesh.h>
#include <strata/Octree.h>
#include <strata/TriangleTree.h>

#include <mutex>

namespace skGeom {

struct Octree::LazyTriangles {
    std::once_flag built;
    std::optional<TriangleTree> tree;
};

Octree::Octree(int count, const float* vertices, const BoundingBox& box, bool subdivide, int cellSize)
    : PointTree(count, vertices, 3, box, subdivide ? cellSize : count), mTriangles(std::make_shared<LazyTriangles>()) {}

Octree::Octree(const CompactMesh& mesh, int cellSize)
    : Octree(mesh.getNumVertices(), mesh.getVertices(), BoundingBox(), true, cellSize) {}

// The first call's mesh settles the tree; later calls get that tree whatever mesh they pass.
// Threads that call at once wait for a single build.
const TriangleTree& Octree::triangles(const CompactMesh& mesh) const {
    std::call_once(mTriangles->built, [&] { mTriangles->tree.emplace(mesh); });
    return *mTriangles->tree;
}

OctreeTris::OctreeTris(const CompactMesh& mesh, const Octree& octree)
    : mTree(octree.mTriangles, &octree.triangles(mesh)) {}

// A leaf lists each line whose bounding box meets its own, so a slanted line may be listed where
// it does not pass.
void meshOctreeLines(const CompactMesh& mesh, const Octree& octree, OctreeLines& lines) {
    lines.ofCell.assign(octree.numNodes(), {});
    const int* ends = mesh.getLines();
    for (int line = 0; line < mesh.getNumLines(); ++line, ends += 2) {
        const BoundingBox box(pointAt(mesh.getVertices(), ends[0]), pointAt(mesh.getVertices(), ends[1]));
        for (OctreeBBoxIntersectIt it(octree, box); it.valid(); it.next()) lines.ofCell[it.cell()].push_back(line);
    }
}

}  // namespace skGeom
