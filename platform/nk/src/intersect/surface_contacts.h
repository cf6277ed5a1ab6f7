#pragma once

#include "intersect/BezierNet.h"

namespace nk {

/// A point of a spline and the nearby point of a surface.
struct SurfaceContact {
    double t = 0;
    Vec2 uv;
    double gap = kInfinity;
};

/// The spans of a valid surface with positive weights, in a tree of boxes.
class PatchTree {
public:
    explicit PatchTree(const Surface& surface);

    const Box& box() const { return mNodes.front().box; }

    /// Cuts the spline and the surface that the tree was made from into nearly flat pieces, and returns the closest
    /// approach of each pair of pieces that come within `tolerance`, in the order of t.
    std::vector<SurfaceContact> contacts(const Surface& surface, const Spline& spline, double tolerance) const;

private:
    /// A leaf is one patch. An inner node's first child follows it.
    struct Node {
        Box box;
        int secondChild = 0;
        int patch = 0;
    };

    Box build(const Surface& surface, std::span<const int> spansU, std::span<const int> spansV);

    template <class Visit>
    void forEachPatchNear(int node, const BezierNet& curve, double margin, Visit&& visit) const;

    std::vector<Node> mNodes;
    std::vector<BezierNet> mPatches;
};

}  // namespace nk
