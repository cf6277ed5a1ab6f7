/*
 * Keeps a tree of bicubic Bezier patches in which a node's four children are its quarters, halved
 * in u and in v. Refining a node drops its old children, splits its control points into a 7 by 7
 * grid, and gives each quarter its part of the grid, its parameter range and its bounding box.
 * Control points are stored multiplied by their weights, so a split treats all four coordinates
 * alike, and the box divides by the weight. Freeing, walking and printing recurse through the
 * child links.
 */
#include <quillory/ms_bez_tree.h>

#include "TaggedMemory.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace quillory;

namespace {

// Hands the stream to MS_bez_tree_print_one, because the walk's callback has no argument for it.
// While it is null, printing goes to stdout.
std::FILE* dumpStream = nullptr;

/// De Casteljau's construction at one half, on four points `point(i)` into seven `half(i)`.
template <class Point, class Half>
void halve(Point point, Half half) {
    // The values 0, 4, 8, 4 become 0, 2, 4, 5, 6, 6, 4. The middle one, 5, ends the first half and
    // begins the second, which is why seven points serve for two sets of four.
    for (int k = 0; k < 4; ++k) {
        const double a = point(0)[k];
        const double b = point(1)[k];
        const double c = point(2)[k];
        const double d = point(3)[k];
        const double ab = (a + b) / 2;
        const double bc = (b + c) / 2;
        const double cd = (c + d) / 2;
        half(0)[k] = a;
        half(1)[k] = ab;
        half(2)[k] = (ab + bc) / 2;
        half(3)[k] = (ab + 2 * bc + cd) / 4;
        half(4)[k] = (bc + cd) / 2;
        half(5)[k] = cd;
        half(6)[k] = d;
    }
}

}  // namespace

MS_BEZ_TREE* MS_bez_tree_new(MS_BEZ_TREE* parent) {
    MS_BEZ_TREE* tree = allocateTagged<MS_BEZ_TREE>(1);
    // With `clear` at 0, only the parent and child links are set here; the caller must fill in
    // points, range and box. A failed allocation passes through as null.
    MS_bez_tree_default(tree, parent, 0);
    return tree;
}

void MS_bez_tree_default(MS_BEZ_TREE* tree, MS_BEZ_TREE* parent, int clear) {
    if (!tree) return;
    if (clear) {
        *tree = {};
        // Weight 1 makes each cleared point a proper origin, not a point with weight 0.
        for (auto& row : tree->cv)
            for (auto& point : row) point[3] = 1;
    }
    tree->parent = parent;
    std::fill_n(tree->child, 4, nullptr);
}

void MS_bez_tree_free(MS_BEZ_TREE** tree) {
    if (!tree || !*tree) return;
    MS_bez_tree_free_below(*tree);
    freeTagged(*tree);
}

// Leaves the node itself alive, as needed for roots that belong to a forest's array and for nodes
// that are to be refined anew. It and MS_bez_tree_free call each other down to the leaves.
void MS_bez_tree_free_below(MS_BEZ_TREE* tree) {
    for (int i = 0; tree && i < 4; ++i) MS_bez_tree_free(&tree->child[i]);
}

void MS_bez_tree_set_param(MS_BEZ_TREE* tree, double u_start, double u_end, double v_start, double v_end) {
    if (!tree) return;
    tree->u_start = u_start;
    tree->u_end = u_end;
    tree->v_start = v_start;
    tree->v_end = v_end;
}

void MS_bez_tree_set_bbox_par(MS_BEZ_TREE* tree, const double min[3], const double max[3], double u_start, double u_end,
                              double v_start, double v_end) {
    if (!tree || !min || !max) return;
    std::copy_n(min, 3, tree->box_min);
    std::copy_n(max, 3, tree->box_max);
    MS_bez_tree_set_param(tree, u_start, u_end, v_start, v_end);
}

void MS_bez_tree_bounding_box(MS_BEZ_TREE* tree) {
    if (!tree) return;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low[] = {kInfinity, kInfinity, kInfinity};
    double high[] = {-kInfinity, -kInfinity, -kInfinity};
    for (const auto& row : tree->cv)
        for (const auto& point : row) {
            // A stored (1, 0, 0, 0.5) counts as x = 2. A weight of 0 cannot be divided by, so such
            // a point is taken as it stands. With positive weights the patch lies within the hull
            // of these points, and so within the box.
            const double reciprocal = point[3] == 0 || point[3] == 1 ? 1 : 1 / point[3];
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], point[k] * reciprocal);
                high[k] = std::max(high[k], point[k] * reciprocal);
            }
        }
    std::copy_n(low, 3, tree->box_min);
    std::copy_n(high, 3, tree->box_max);
}

void MS_bez_tree_fast_split_matrices(const double patch[4][4][4], double grid[7][7][4]) {
    if (!patch || !grid) return;
    double halvedInV[4][7][4];
    // First each of the 4 rows is halved in v, giving 4 by 7 points, then each of the 7 columns in
    // u, giving 7 by 7.
    for (int i = 0; i < 4; ++i) halve([&](int j) { return patch[i][j]; }, [&](int j) { return halvedInV[i][j]; });
    for (int j = 0; j < 7; ++j) halve([&](int i) { return halvedInV[i][j]; }, [&](int i) { return grid[i][j]; });
}

void MS_bez_tree_split_matrices(const double patch[4][4][4], double lowLow[4][4][4], double lowHigh[4][4][4],
                                double highLow[4][4][4], double highHigh[4][4][4]) {
    if (!patch || !lowLow || !lowHigh || !highLow || !highHigh) return;
    double grid[7][7][4];
    MS_bez_tree_fast_split_matrices(patch, grid);
    // The quarters start at 0 or 3 in each index and overlap in row 3 and column 3, so
    // neighbouring quarters share their border points exactly. Each memcpy moves one row of four
    // points.
    for (int i = 0; i < 4; ++i) {
        std::memcpy(lowLow[i], &grid[i][0], sizeof lowLow[i]);
        std::memcpy(lowHigh[i], &grid[i][3], sizeof lowHigh[i]);
        std::memcpy(highLow[i], &grid[i + 3][0], sizeof highLow[i]);
        std::memcpy(highHigh[i], &grid[i + 3][3], sizeof highHigh[i]);
    }
}

void MS_bez_tree_refine(MS_BEZ_TREE* tree) {
    if (!tree) return;
    MS_bez_tree_free_below(tree);
    MS_BEZ_TREE** child = tree->child;
    std::generate_n(child, 4, [tree] { return MS_bez_tree_new(tree); });
    // The order fixes the numbering: child i has u half i / 2 and v half i % 2. For a node over
    // [0, 1] x [0, 1], child 1 covers u from 0 to 0.5 and v from 0.5 to 1, and the loop below must
    // agree with that.
    MS_bez_tree_split_matrices(tree->cv, child[0]->cv, child[1]->cv, child[2]->cv, child[3]->cv);
    const double u[] = {tree->u_start, (tree->u_start + tree->u_end) * 0.5, tree->u_end};
    const double v[] = {tree->v_start, (tree->v_start + tree->v_end) * 0.5, tree->v_end};
    for (int i = 0; i < 4; ++i) {
        MS_bez_tree_set_param(child[i], u[i / 2], u[i / 2 + 1], v[i % 2], v[i % 2 + 1]);
        MS_bez_tree_bounding_box(child[i]);
    }
}

void MS_bez_tree_walk(MS_BEZ_TREE* tree, void (*visit)(MS_BEZ_TREE*, int), int level) {
    if (!tree || !visit) return;
    // The node comes before its children, and the links are read after the call, so `visit` may
    // change the children but must not free the node.
    visit(tree, level);
    for (MS_BEZ_TREE* child : tree->child) MS_bez_tree_walk(child, visit, level + 1);
}

void MS_bez_tree_fprintf(std::FILE* f, MS_BEZ_TREE* tree) {
    if (!f) return;
    std::fputs("Bezier tree:\n", f);
    dumpStream = f;
    MS_bez_tree_walk(tree, MS_bez_tree_print_one, 0);
}

void MS_bez_tree_print_one(MS_BEZ_TREE* tree, int level) {
    if (!tree) return;
    std::FILE* f = dumpStream ? dumpStream : stdout;
    std::fprintf(f, "Level (%d) :\n", level);
    std::fputs("Matrix :\n", f);
    for (const auto& row : tree->cv) {
        for (const auto& point : row)
            std::fprintf(f, "[%6.3f %6.3f %6.3f %6.3f] ", point[0], point[1], point[2], point[3]);
        std::fputs("\n", f);
    }
    const double* low = tree->box_min;
    const double* high = tree->box_max;
    std::fprintf(f, "Bounding box: [%6.3f %6.3f %6.3f][%6.3f %6.3f %6.3f]\n", low[0], low[1], low[2], high[0], high[1],
                 high[2]);
    std::fprintf(f, "Parameter boundaries :[%6.3f %6.3f]x[%6.3f %6.3f]\n", tree->u_start, tree->u_end, tree->v_start,
                 tree->v_end);
}
