#pragma once

#include <strata/BoundingBox.h>
#include <strata/MeshCoord.h>
#include <strata/TriangleIntersect.h>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace skGeom {

class CompactMesh;

/// A box hierarchy over the triangles of a mesh, behind every ray, closest-point and overlap query.
/// It holds its own copy of the corners and never changes, so any number of threads may query it.
class STRATA_EXPORT TriangleTree {
public:
    struct Hit {
        MeshCoord coord;
        skLinear::Point point;
        /// From the query point; along a ray, in units of its direction's length.
        double distance = 0;
    };
    static constexpr double kUnlimited = std::numeric_limits<double>::max();

    /// Triangles with a corner that is not finite are left out.
    explicit TriangleTree(const CompactMesh& mesh);
    /// Over the triangles that `keep(index)` takes only; hits give their indices in the mesh.
    TriangleTree(const CompactMesh& mesh, const std::function<bool(int)>& keep);

    /// The first hit of origin + t * direction, 0 <= t <= `limit`. No ray slips between triangles that share an edge.
    std::optional<Hit> firstHit(const skLinear::Point& origin, const skLinear::Vector& direction,
                                double limit = kUnlimited) const;

    /// The point of the mesh nearest to `point`, if there is one within `limit`. A limit at or beyond the nearest
    /// distance gives the same hit as none, among triangles equally near too.
    std::optional<Hit> closest(const skLinear::Point& point, double limit = kUnlimited) const;

    /// Calls `visit(index, const Triangle&)` for every triangle whose box meets `box`, and for a few of its neighbours.
    template <class Visit>
    void forEachNear(const BoundingBox& box, Visit visit) const {
        walk([&](const BoundingBox& bounds) { return bounds.intersects(box) ? 0.0 : kMissed; }, kUnlimited,
             [&](const Entry& entry) { visit(entry.index, entry.triangle()); });
    }

    std::size_t memoryBytes() const {
        const std::size_t sheets = mHasSheets.load(std::memory_order_acquire) ? mSheets.capacity() * sizeof(Sheet) : 0;
        return mNodes.capacity() * sizeof(Node) + mEntries.capacity() * sizeof(Entry) + sheets;
    }

private:
    struct Node {
        BoundingBox box;
        int first = 0;  // The first entry of a leaf, or the first of two adjacent children.
        int count = 0;  // 0 for an inner node.
    };
    struct Entry {
        float corners[9];
        int index;

        Triangle triangle() const {
            constexpr int all[] = {0, 1, 2};
            return triangleAt(corners, all);
        }
    };
    /// A node's triangles in a frame of their mean normal `normal`, a `tangent` and the cross product of the two,
    /// from the centre of the node's box; a leaf's in its parent's frame. Over a gently curved sheet it is far thinner
    /// than the box, so that it tells a point far off which nodes cannot hold its nearest point. A node whose normals
    /// cancel has a zero normal. The axes are doubles: the bound must give room for their rounding at every level,
    /// which in floats would let a point far off visit several times the triangles.
    struct Sheet {
        double normal[3];
        double tangent[3];
        float low[3];
        float high[3];
        /// The squared distance from the box beyond which the sheet is worth asking, the node's squared width: infinite
        /// for a sheet that is not much thinner than the box.
        float farOff = std::numeric_limits<float>::infinity();
    };
    struct Centre;
    struct NoSkip {
        bool operator()(const Node&, double) const { return false; }
    };

    /// Asks for the line at `at` ahead of its use. Always inlined, since a call that only fetches looks free of effects
    /// and is dropped.
    [[gnu::always_inline]] static void fetch(const void* at) {
#if defined(__GNUC__)
        __builtin_prefetch(at);
#else
        (void)at;
#endif
    }

    static constexpr double kMissed = std::numeric_limits<double>::infinity();
    static constexpr int kMaxDepth = 40;  // Nodes are split in half, so 2^31 triangles stay well within it.

    void build(int node, Centre* begin, Centre* end, const CompactMesh& mesh);
    /// Fills the sheets of the node and those below it; returns the sum of its triangles' area normals.
    skLinear::Vector layOut(int node) const;
    /// Stores the extents, rounded outwards, and when the sheet is worth asking.
    static void settle(Sheet& sheet, const double* low, const double* high, const BoundingBox& box);
    static std::array<skLinear::Vector, 3> axesOf(const Sheet& sheet);
    /// False where the node's sheet shows that its triangles lie farther than `reach` from `point`.
    bool sheetWithin(int node, const skLinear::Point& point, double reach) const;

    /// Visits the leaves whose `rank` is at most `limit`, the lower rank first; `visit` may lower the limit. A node
    /// for which `skip(node, rank)` is true is passed over with all below it, where the order would have visited it.
    /// With `ahead`, entering a node fetches its children's `sheets` where given and the start of a leaf child's
    /// triangles: over a tree far larger than the caches each level's loads would wait on the last level's. Fetching
    /// the children's children too wastes more on the children a sheet passes over than it saves.
    template <class Rank, class Visit, class Skip = NoSkip>
    void walk(Rank rank, const double& limit, Visit visit, Skip skip = {}, bool ahead = false,
              const Sheet* sheets = nullptr) const {
        struct Pending {
            const Node* node;
            double rank;
        };
        if (mNodes.empty()) return;
        Pending stack[kMaxDepth];
        int depth = 0;
        stack[depth++] = {mNodes.data(), rank(mNodes[0].box)};
        while (depth > 0) {
            Pending next = stack[--depth];
            bool skipped = false;
            while (next.rank <= limit && !(skipped = skip(*next.node, next.rank)) && next.node->count == 0) {
                const Node* children = &mNodes[next.node->first];
                if (ahead) {
                    if (sheets) {
                        fetch(sheets + next.node->first);
                        fetch(sheets + next.node->first + 1);
                    }
                    for (int k = 0; k < 2; ++k)
                        if (children[k].count > 0) fetch(mEntries.data() + children[k].first);
                }
                const Pending a{children, rank(children[0].box)};
                const Pending b{children + 1, rank(children[1].box)};
                const bool bFirst = b.rank < a.rank;
                next = bFirst ? b : a;
                stack[depth] = bFirst ? a : b;
                depth += stack[depth].rank <= limit;
            }
            if (next.rank <= limit && !skipped)
                for (int i = 0; i < next.node->count; ++i) visit(mEntries[next.node->first + i]);
        }
    }

    std::vector<Node> mNodes;
    std::vector<Entry> mEntries;
    /// One a node, laid out by the first nearest-point search that visits many leaves, or by the one that ends a run
    /// of searches that visit more than a few: a mesh searched only near itself, or only along rays, never needs them.
    mutable std::vector<Sheet> mSheets;
    mutable std::once_flag mSheetsLaidOut;
    /// Searches so far that visited more than a few leaves.
    mutable std::atomic<int> mBusySearches = 0;
    mutable std::atomic<bool> mHasSheets = false;
};

}  // namespace skGeom
