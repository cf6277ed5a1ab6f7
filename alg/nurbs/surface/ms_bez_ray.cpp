/*
 * Finds where a ray first meets a Bezier tree or forest by descending through bounding boxes and
 * refining the trees on the way. A box that is small enough, or deep enough, counts as the hit,
 * and its centre gives the distance and the parameters. The nearest distance so far is carried
 * through the descent and from tree to tree, so boxes farther off are dropped early.
 */
#include <quillory/ms_bez_tree.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nodes down to this level may be split, so the deepest box offered is at level 19 and spans
// 1/524288 of the root's range in u and in v.
constexpr int kDeepestRefinedLevel = 18;

/// The descent of one ray into a tree, with the nearest hit so far.
class RaySearch {
public:
    RaySearch(const double* origin, const double* direction, double tolerance, bool keep, double limit, double* uv)
        : mOrigin(origin),
          mDirection(direction),
          mSpeed(std::hypot(direction[0], direction[1], direction[2])),
          mTolerance(tolerance),
          mMargin(std::max(tolerance / 1000, 1e-9)),
          mKeep(keep),
          mNearest(limit),
          mUv(uv) {}

    double nearest() const { return mNearest; }

    void visit(MS_BEZ_TREE& tree, int level) {
        if (meetsBox(tree)) {
            if (level > kDeepestRefinedLevel || isSmall(tree)) {
                offer(tree);
                return;
            }
            // Children left by an earlier search with `keep` set are used again.
            if (!tree.child[0]) MS_bez_tree_refine(&tree);
            for (MS_BEZ_TREE* child : tree.child) visit(*child, level + 1);
        }
        // Without `keep`, a finished node drops its children at once, so the tree does not pile up
        // during the search.
        if (!mKeep) MS_bez_tree_free_below(&tree);
    }

private:
    /// Whether the ray enters the slightly widened box clearly before it reaches the nearest hit. Ties are
    /// dropped because countless boxes meet at a pole.
    bool meetsBox(const MS_BEZ_TREE& tree) const {
        // Starting at 0 rules out boxes wholly behind the origin.
        double enter = 0;
        double leave = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 3; ++k) {
            const double low = tree.box_min[k] - mMargin - mOrigin[k];
            const double high = tree.box_max[k] + mMargin - mOrigin[k];
            if (mDirection[k] == 0) {
                if (!(low <= 0 && high >= 0)) return false;
                continue;
            }
            const double atLow = low / mDirection[k];
            const double atHigh = high / mDirection[k];
            // std::min and std::max could let a NaN pass unnoticed, so it is caught here.
            if (std::isnan(atLow + atHigh)) return false;
            enter = std::max(enter, std::min(atLow, atHigh));
            leave = std::min(leave, std::max(atLow, atHigh));
        }
        // `enter` counts in multiples of the direction vector; mSpeed turns it into a length. With
        // direction (0, 0, 2), a box entered at z = 4 has enter = 2 and distance 4.
        return enter <= leave && enter * mSpeed + 2 * mMargin < mNearest;
    }

    bool isSmall(const MS_BEZ_TREE& tree) const {
        for (int k = 0; k < 3; ++k)
            if (tree.box_max[k] - tree.box_min[k] > mTolerance) return false;
        return true;
    }

    void offer(const MS_BEZ_TREE& leaf) {
        const auto toCentre = [&](int k) { return (leaf.box_min[k] + leaf.box_max[k]) / 2 - mOrigin[k]; };
        const double distance = std::hypot(toCentre(0), toCentre(1), toCentre(2));
        // A box can be entered before the nearest hit and still have its centre beyond it.
        if (distance >= mNearest) return;
        mNearest = distance;
        mUv[0] = (leaf.u_start + leaf.u_end) / 2;
        mUv[1] = (leaf.v_start + leaf.v_end) / 2;
    }

    const double* mOrigin;
    const double* mDirection;
    double mSpeed;
    double mTolerance;
    double mMargin;
    bool mKeep;
    double mNearest;
    double* mUv;
};

}  // namespace

int MS_bez_tree_intersect(const double origin[3], const double direction[3], MS_BEZ_TREE* tree, double* best,
                          double tolerance, double uv[2], int keep) {
    if (!origin || !direction || !tree || !best || !uv || !(tolerance > 0)) return 0;
    // A negative `best` means no limit. On a miss, `best` and `uv` keep their values.
    const double limit = *best < 0 ? std::numeric_limits<double>::infinity() : *best;
    RaySearch search(origin, direction, tolerance, keep != 0, limit, uv);
    search.visit(*tree, 0);
    if (!(search.nearest() < limit)) return 0;
    *best = search.nearest();
    return 1;
}

double MS_bez_forest_intersect(const double origin[3], const double direction[3], MS_BEZ_FOREST* forest,
                               double tolerance, double uv[2], int keep) {
    // Stays -1 if no tree is hit.
    double best = -1.0;
    for (int i = 0; forest && forest->trees && i < forest->count; ++i)
        MS_bez_tree_intersect(origin, direction, &forest->trees[i], &best, tolerance, uv, keep);
    return best;
}
