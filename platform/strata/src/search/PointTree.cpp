/*
 * Builds a tree over 2D or 3D points by halving each node's box along every axis until a node
 * holds few enough points. The points stay in one array of numbers, reordered so that each node
 * owns a contiguous run of it. Siblings are contiguous in `mNodes` too, so a node needs just its
 * first child and their number. The iterator walks this tree depth first and stops at the leaves
 * whose boxes meet the query.
 */
#include <strata/PointTree.h>

#include <numeric>

namespace skGeom {

struct PointTree::Source {
    const float* coordinates;
    int dimension;
    int cellSize;

    const float* at(int point) const { return coordinates + static_cast<std::size_t>(point) * dimension; }

    BoundingBox boxOf(std::span<const int> points) const {
        BoundingBox box;
        for (const int point : points)
            box.extend(skLinear::PointFlt(at(point)[0], at(point)[1], dimension == 3 ? at(point)[2] : 0.0f));
        return box;
    }
};

PointTree::PointTree(int count, const float* coordinates, int dimension, const BoundingBox& box, int cellSize)
    : mPoints(std::max(count, 0)) {
    std::iota(mPoints.begin(), mPoints.end(), 0);
    const Source source{coordinates, dimension, std::max(cellSize, 1)};
    mNodes.push_back({source.boxOf(mPoints), 0, static_cast<int>(mPoints.size())});
    split(0, 1, source);
    // Extended only after the split: halving a box wider than the points could leave them all in
    // one cell, which `split` takes for coinciding points.
    mNodes.front().box.extend(box);
    mNodes.shrink_to_fit();
}

void PointTree::split(int node, int level, const Source& source) {
    mDepth = std::max(mDepth, level);
    // A copy, because adding children may move the nodes in memory.
    const Node parent = mNodes[node];
    if (parent.numPoints <= source.cellSize) return;

    const int cells = 1 << source.dimension;
    int* bounds[9] = {};
    bounds[0] = mPoints.data() + parent.firstPoint;
    bounds[cells] = bounds[0] + parent.numPoints;
    // In 3D, x sets bound 4, y then sets 2 and 6, and z the odd ones. Child 5, binary 101, is thus
    // high in x, low in y and high in z.
    for (int axis = 0, stride = cells; stride > 1; ++axis, stride /= 2) {
        const double middle = (static_cast<double>(parent.box.min[axis]) + parent.box.max[axis]) / 2;
        for (int i = 0; i < cells; i += stride)
            bounds[i + stride / 2] = std::partition(bounds[i], bounds[i + stride],
                                                    [&](int point) { return source.at(point)[axis] < middle; });
    }

    const int firstChild = numNodes();
    for (int i = 0; i < cells; ++i) {
        const int count = static_cast<int>(bounds[i + 1] - bounds[i]);
        // The other cells are then empty, so no child has been added and the node stays a leaf,
        // even above the cell size.
        if (count == parent.numPoints) return;  // The points coincide.
        if (count > 0)
            mNodes.push_back(
                {source.boxOf({bounds[i], bounds[i + 1]}), static_cast<int>(bounds[i] - mPoints.data()), count});
    }
    const int endChild = numNodes();
    mNodes[node].firstChild = firstChild;
    mNodes[node].numChildren = endChild - firstChild;
    for (int child = firstChild; child < endChild; ++child) split(child, level + 1, source);
}

double PointTree::meanCellSize() const {
    const auto cells = std::count_if(mNodes.begin(), mNodes.end(), [](const Node& n) { return n.numChildren == 0; });
    return static_cast<double>(mPoints.size()) / static_cast<double>(cells);
}

PointTreeIntersectIt::PointTreeIntersectIt(const PointTree& tree, const BoundingBox& box) : mTree(tree), mBox(box) {
    next();
}

void PointTreeIntersectIt::next() {
    while (!mPending.empty()) {
        mCell = mPending.back();
        mPending.pop_back();
        const PointTree::Node& node = mTree.getNode(mCell);
        if (!node.box.intersects(mBox)) continue;
        if (node.numChildren == 0) return;
        // Pushed last to first, so that the first child is popped next.
        for (int child = node.numChildren - 1; child >= 0; --child) mPending.push_back(node.firstChild + child);
    }
    mCell = -1;
}

}  // namespace skGeom
