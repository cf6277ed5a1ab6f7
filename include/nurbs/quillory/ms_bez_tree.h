#pragma once

#include <quillory/export.h>

#include <cstdint>
#include <cstdio>

struct nk_surface;

/// A bicubic rational Bezier patch that is quartered on demand.
struct MS_BEZ_TREE {
    MS_BEZ_TREE* parent;
    MS_BEZ_TREE* child[4];  ///< Low u low v, low u high v, high u low v, high u high v; all null until refined.
    double cv[4][4][4];     ///< By u index and v index, as (wx, wy, wz, w).
    double box_min[3];
    double box_max[3];
    double u_start, u_end;
    double v_start, v_end;
};

/// A snapshot of a surface as one tree per non-empty span. Rays refine it, so it serves one thread at a time.
struct MS_BEZ_FOREST {
    std::int32_t count;
    MS_BEZ_TREE* trees;  ///< The roots, in one block.
};

/// The forest of a surface of degree 3 or less, else null. Free it with `MS_bez_forest_free`.
QUILLORY_EXPORT MS_BEZ_FOREST* MS_bez_forest_B_surface(const nk_surface* srf);

/// A forest of `count` cleared roots; null when `count` is below 1.
QUILLORY_EXPORT MS_BEZ_FOREST* MS_bez_forest_new(int count);
QUILLORY_EXPORT void MS_bez_forest_free(MS_BEZ_FOREST** forest);

/// The distance from `origin` to the nearest hit of a ray, whose parameters go to `uv`; -1 for none. A hit is the
/// centre of a box that the ray meets and that is no larger than `tolerance`, or 19 levels deep. With `keep` the
/// refinements stay for later rays.
QUILLORY_EXPORT double MS_bez_forest_intersect(const double origin[3], const double direction[3], MS_BEZ_FOREST* forest,
                                               double tolerance, double uv[2], int keep);

/// The same for one tree: 1, with `*best` and `uv` updated, when there is a hit nearer than `*best`. A negative
/// `*best` stands for no hit so far.
QUILLORY_EXPORT int MS_bez_tree_intersect(const double origin[3], const double direction[3], MS_BEZ_TREE* tree,
                                          double* best, double tolerance, double uv[2], int keep);

/// A childless node; free it with `MS_bez_tree_free`.
QUILLORY_EXPORT MS_BEZ_TREE* MS_bez_tree_new(MS_BEZ_TREE* parent);

/// Sets the parent and forgets the children. With `clear`, also puts the patch and its boxes at the origin.
QUILLORY_EXPORT void MS_bez_tree_default(MS_BEZ_TREE* tree, MS_BEZ_TREE* parent, int clear);

/// Fills a new or a given node from a bicubic Bezier surface; null or 0 for any other degree.
QUILLORY_EXPORT MS_BEZ_TREE* MS_bez_tree_patch_new(const nk_surface* bezier);
QUILLORY_EXPORT int MS_bez_tree_patch(const nk_surface* bezier, MS_BEZ_TREE* tree);

/// Copies the first 4 x 4 control points of a bicubic surface as they are stored, with weight 1 when there is none.
QUILLORY_EXPORT int MS_bez_tree_get_cv(const nk_surface* srf, MS_BEZ_TREE* tree);

/// The same for any surface, starting at control point (`i`, `j`); 0 when the block does not fit.
QUILLORY_EXPORT int MS_cv_get_patch_rat(const nk_surface* srf, int i, int j, double cv[4][4][4]);

/// Sets the node's parameter rectangle, and with the second also its box; nothing for a null pointer.
QUILLORY_EXPORT void MS_bez_tree_set_param(MS_BEZ_TREE* tree, double u_start, double u_end, double v_start,
                                           double v_end);
QUILLORY_EXPORT void MS_bez_tree_set_bbox_par(MS_BEZ_TREE* tree, const double min[3], const double max[3],
                                              double u_start, double u_end, double v_start, double v_end);

/// Recomputes the box from the control points; a weight of 0 counts as 1.
QUILLORY_EXPORT void MS_bez_tree_bounding_box(MS_BEZ_TREE* tree);

/// Makes the four children, in place of any that the node has.
QUILLORY_EXPORT void MS_bez_tree_refine(MS_BEZ_TREE* tree);

/// Halves a patch both ways, into quarters in the order of the children or into their common 7 x 7 grid.
QUILLORY_EXPORT void MS_bez_tree_split_matrices(const double patch[4][4][4], double lowLow[4][4][4],
                                                double lowHigh[4][4][4], double highLow[4][4][4],
                                                double highHigh[4][4][4]);
QUILLORY_EXPORT void MS_bez_tree_fast_split_matrices(const double patch[4][4][4], double grid[7][7][4]);

/// Visits a node at `level` and then its descendants, depth first.
QUILLORY_EXPORT void MS_bez_tree_walk(MS_BEZ_TREE* tree, void (*visit)(MS_BEZ_TREE*, int level), int level);

/// Frees a node with its descendants and nulls the pointer. Not for the roots of a forest.
QUILLORY_EXPORT void MS_bez_tree_free(MS_BEZ_TREE** tree);
QUILLORY_EXPORT void MS_bez_tree_free_below(MS_BEZ_TREE* tree);

/// Dumps a forest, or a node with its descendants depth first, to `f`, in readable form.
QUILLORY_EXPORT void MS_bez_forest_fprintf(std::FILE* f, const MS_BEZ_FOREST* forest);
QUILLORY_EXPORT void MS_bez_tree_fprintf(std::FILE* f, MS_BEZ_TREE* tree);

/// Dumps one node to the stream of the last `MS_bez_tree_fprintf`, or to standard output before the first.
QUILLORY_EXPORT void MS_bez_tree_print_one(MS_BEZ_TREE* tree, int level);
