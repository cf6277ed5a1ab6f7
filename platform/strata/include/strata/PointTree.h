#pragma once

#include <strata/BoundingBox.h>

#include <span>
#include <vector>

namespace skGeom {

/// Sorts points into cells, halving a cell along every axis until it holds few enough.
/// The common part of `Octree` and `Quadtree`; it keeps indices, not the points.
class STRATA_EXPORT PointTree {
public:
    struct Node {
        /// Tight around the node's points; the root's also covers the box that the tree was given.
        BoundingBox box;
        int firstPoint = 0;
        int numPoints = 0;
        int firstChild = 0;
        /// 0 for a cell.
        int numChildren = 0;
    };

    const Node& getRoot() const { return mNodes.front(); }
    const Node& getNode(int node) const { return mNodes[node]; }
    int numNodes() const { return static_cast<int>(mNodes.size()); }
    int depth() const { return mDepth; }
    /// The mean number of points in a cell.
    double meanCellSize() const;
    /// The indices of the points in and below a node.
    std::span<const int> points(const Node& node) const {
        return std::span(mPoints).subspan(node.firstPoint, node.numPoints);
    }
    std::size_t memoryBytes() const { return mNodes.capacity() * sizeof(Node) + mPoints.capacity() * sizeof(int); }

protected:
    /// `dimension` floats a point, 2 or 3. Points in the plane have z = 0.
    PointTree(int count, const float* coordinates, int dimension, const BoundingBox& box, int cellSize);

private:
    struct Source;
    void split(int node, int level, const Source& source);

    std::vector<Node> mNodes;
    std::vector<int> mPoints;
    int mDepth = 0;
};

/// Walks the cells of a tree that meet a box: `for (It it(tree, box); it.valid(); it.next())`.
class STRATA_EXPORT PointTreeIntersectIt {
public:
    PointTreeIntersectIt(const PointTree& tree, const BoundingBox& box);

    bool valid() const { return mCell >= 0; }
    void next();
    /// The node number of the current cell.
    int cell() const { return mCell; }
    /// The points of the current cell; not all of them need lie in the box.
    std::span<const int> points() const { return mTree.points(mTree.getNode(mCell)); }

private:
    const PointTree& mTree;
    BoundingBox mBox;
    std::vector<int> mPending{0};
    int mCell = -1;
};

/// A tree over points in the plane (x, y each). Boxes given to it must reach z = 0.
class Quadtree : public PointTree {
public:
    Quadtree(int count, const float* points, const BoundingBox& box) : PointTree(count, points, 2, box, 16) {}
};

using QuadtreeIntersectIt = PointTreeIntersectIt;

}  // namespace skGeom
