/*
 * Turns surfaces into Bezier trees, one root for each non-empty span, ready for subdivision. A
 * surface is copied, raised to degree 3 both ways and cut into spans, and each span's 4 by 4
 * control points are loaded into the next root of one array. The roots hold points multiplied by
 * their weights, the form that the trees' halving and bounding boxes expect.
 */
#include <quillory/ms_bez_tree.h>

#include "TaggedMemory.h"
#include "surface/bezier_spans.h"
#include "surface/directions.h"

using namespace quillory;

// A node without a control point becomes the origin with weight 1. The coordinates are copied as
// the surface stores them; MS_bez_tree_patch multiplies in the weight where that is needed.
int MS_cv_get_patch_rat(const nk_surface* srf, int i, int j, double cv[4][4][4]) {
    nk_snode* corner = findBlock(srf, i, 4, j, 4);
    if (!corner || !cv) return 0;
    forEachInBlock(corner, 4, 4, [&](int a, int b, const nk_snode& node) {
        (node.cv ? nk::Vec3::load(node.cv, srf->dim) : nk::Vec3{}).store(cv[a][b]);
        cv[a][b][3] = node.cv ? weightOf(*srf, node.cv) : 1.0;
    });
    return 1;
}

int MS_bez_tree_get_cv(const nk_surface* srf, MS_BEZ_TREE* tree) {
    return tree && nk::hasNodes(srf) && srf->degreeU == 3 && srf->degreeV == 3 &&
           MS_cv_get_patch_rat(srf, 0, 0, tree->cv);
}

int MS_bez_tree_patch(const nk_surface* bezier, MS_BEZ_TREE* tree) {
    if (!MS_bez_tree_get_cv(bezier, tree)) return 0;
    // Halving is linear only on weighted points, so (2, 0, 0) with weight 0.5 is stored as (1, 0,
    // 0, 0.5). This must come before the bounding box, which divides by the weight again.
    for (auto& row : tree->cv)
        for (double* point : row)
            if (nk::rationalityOf(*bezier) == NK_RATIONAL && point[3] != 0)
                (point[3] * nk::Vec3::load(point)).store(point);
    const nk::Rect domain = nk::domainOf(*bezier);
    MS_bez_tree_set_param(tree, domain.u.lo, domain.u.hi, domain.v.lo, domain.v.hi);
    MS_bez_tree_bounding_box(tree);
    return 1;
}

MS_BEZ_TREE* MS_bez_tree_patch_new(const nk_surface* bezier) {
    MS_BEZ_TREE* tree = MS_bez_tree_new(nullptr);
    if (!MS_bez_tree_patch(bezier, tree)) MS_bez_tree_free(&tree);
    return tree;
}

MS_BEZ_FOREST* MS_bez_forest_new(int count) {
    MS_BEZ_FOREST* forest = count > 0 ? allocateTagged<MS_BEZ_FOREST>(1) : nullptr;
    if (!forest) return nullptr;
    *forest = {count, allocateTagged<MS_BEZ_TREE>(count)};
    // The loop and the return test `forest` again after this, so they count on freeTagged clearing
    // the pointer.
    if (!forest->trees) freeTagged(forest);
    for (int i = 0; forest && i < count; ++i) MS_bez_tree_default(&forest->trees[i], nullptr, 1);
    return forest;
}

void MS_bez_forest_free(MS_BEZ_FOREST** forest) {
    if (!forest || !*forest) return;
    // The roots lie in one array, so only what hangs below each is freed singly; the array then
    // goes as a whole.
    for (int i = 0; (*forest)->trees && i < (*forest)->count; ++i) MS_bez_tree_free_below(&(*forest)->trees[i]);
    freeTagged((*forest)->trees);
    freeTagged(*forest);
}

MS_BEZ_FOREST* MS_bez_forest_B_surface(const nk_surface* srf) {
    if (!nk::hasNodes(srf) || srf->degreeU > 3 || srf->degreeV > 3) return nullptr;
    const nk::Owned<nk_surface> bicubic(nk_copy(srf));
    if (!bicubic) return nullptr;
    raiseDegree(bicubic.get(), nk::Direction::U, 3, false);
    raiseDegree(bicubic.get(), nk::Direction::V, 3, false);

    const auto nonEmptySpans = [&](nk::Direction direction) {
        return static_cast<int>(innerKnots(*bicubic, direction).size()) + 1;
    };
    // Two inner knots in U and one in V give 3 * 2 = 6 roots.
    MS_BEZ_FOREST* forest = MS_bez_forest_new(nonEmptySpans(nk::Direction::U) * nonEmptySpans(nk::Direction::V));
    int filled = 0;
    const auto fillNextRoot = [&](const nk_surface& bezier) {
        return filled < forest->count && MS_bez_tree_patch(&bezier, &forest->trees[filled++]);
    };
    // A span that cannot be loaded costs the whole forest, so the caller does not get one with a
    // failed root in it.
    if (forest && !forEachBezierSpan(*bicubic, fillNextRoot)) MS_bez_forest_free(&forest);
    return forest;
}

void MS_bez_forest_fprintf(std::FILE* f, const MS_BEZ_FOREST* forest) {
    if (!f) return;
    if (!forest) {
        std::fputs("\nMS_BEZ_FOREST (empty)\n", f);
        return;
    }
    std::fprintf(f, "\nMS_BEZ_FOREST (%d):\n", forest->count);
    for (int i = 0; forest->trees && i < forest->count; ++i) MS_bez_tree_fprintf(f, &forest->trees[i]);
}
