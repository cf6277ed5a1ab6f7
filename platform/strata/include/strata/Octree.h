#pragma once

#include <strata/PointTree.h>

#include <memory>

namespace skGeom {

class CompactMesh;
class TriangleTree;

/// A tree over the vertices of one mesh. Build a new one when the mesh changes. Threads may share it.
class STRATA_EXPORT Octree : public PointTree {
public:
    /// `box` becomes the root's box, widened if points lie outside; it may be invalid.
    /// Without `subdivide` all points share one cell; with it a cell holds at most `cellSize` distinct points.
    Octree(int count, const float* vertices, const BoundingBox& box, bool subdivide, int cellSize);
    explicit Octree(const CompactMesh& mesh, int cellSize = 16);

    /// The tree over the triangles of `mesh`, which must be this octree's mesh. It is built on first use.
    const TriangleTree& triangles(const CompactMesh& mesh) const;

private:
    friend class OctreeTris;
    struct LazyTriangles;
    std::shared_ptr<LazyTriangles> mTriangles;
};

using OctreeBBoxIntersectIt = PointTreeIntersectIt;

/// The triangles that go with an octree: it builds the octree's triangle tree at once, and shares it.
class STRATA_EXPORT OctreeTris {
public:
    OctreeTris(const CompactMesh& mesh, const Octree& octree);

    const TriangleTree& tree() const { return *mTree; }

private:
    std::shared_ptr<const TriangleTree> mTree;
};

/// For each cell of an octree, the lines of a mesh that meet it. `meshOctreeLines` fills it.
struct OctreeLines {
    /// Indexed by node number; inner nodes have none.
    std::vector<std::vector<int>> ofCell;
};

/// Lists each line of `mesh` in every cell of `octree` that its box meets, among them the cells of both its ends.
STRATA_EXPORT void meshOctreeLines(const CompactMesh& mesh, const Octree& octree, OctreeLines& lines);

}  // namespace skGeom
