/*
 * Converts a surface into a grid of polynomial patches, one for each Bezier span, and also frees
 * and prints such grids. `MS_pow_matrix_convert` checks the input and allocates the grid, then
 * `fillGrid` splits a copy of the surface, links the patches to their neighbours and stores one
 * coefficient matrix per coordinate. Deleting and printing both walk the feet of the columns by
 * `nextU` and climb each column by `nextV`, so they depend on the links made during the
 * conversion.
 */
#include "TaggedMemory.h"
#include "matrix/mm_private.h"
#include "surface/bezier_spans.h"
#include "surface/directions.h"
#include "surface/ms_pow_private.h"

#include <utility>

using namespace quillory;

namespace {

/// Links a new patch behind `previous`, the patch made last: above it, or at the foot of a new column.
void link(MS_Pow_Patch& patch, MS_Pow_Patch& previous) {
    // Patches must arrive column by column with v rising. For a 2 by 2 grid made in the order A,
    // B, C, D, patch C starts a column and finds A by going down from B; D then finds its left
    // neighbour B as the patch above C's neighbour A.
    if (patch.u_start == previous.u_start) {
        patch.prevV = &previous;
        previous.nextV = &patch;
        patch.prevU = previous.prevU ? previous.prevU->nextV : nullptr;
    } else {
        patch.prevU = nk::chainEnd(&previous, &MS_Pow_Patch::prevV);
    }
    if (patch.prevU) patch.prevU->nextU = &patch;
}

bool fillCoefficients(MS_Pow_Patch& patch, const MS_Pow_Matrix& grid, nk_surface& bezier) {
    // The conversion works in place, after which node (a, b) holds the coefficients of s^a t^b.
    if (!nk_srf_Bez_to_pow(&bezier)) return false;
    for (int k = 0; k < grid.ncoord; ++k) {
        MM_MATRIX* set = patch.coef[k] = MM_matrix_new(grid.order_u, grid.order_v);
        if (!set) return false;
        forEachInBlock(bezier.first, grid.order_u, grid.order_v,
                       [&](int a, int b, const nk_snode& node) { set->rows[a][b] = node.cv[k]; });
        // A bit is set once its matrix exists, so three finished coordinates give flags 7.
        patch.flags |= 1 << k;
    }
    return true;
}

bool fillGrid(MS_Pow_Matrix& grid, const nk_surface& srf) {
    // The walk hands out spans that are changed in place, so it runs on a copy and the caller's
    // surface stays as it was.
    const nk::Owned<nk_surface> copy(MS_copy(&srf));
    MS_Pow_Patch* previous = nullptr;
    return copy && forEachBezierSpan(*copy, [&](nk_surface& bezier) {
               MS_Pow_Patch* patch = allocateCleared<MS_Pow_Patch>();
               if (!patch) return false;
               const nk::Rect box = nk::domainOf(bezier);
               patch->u_start = box.u.lo;
               patch->u_end = box.u.hi;
               patch->v_start = box.v.lo;
               patch->v_end = box.v.hi;
               if (previous)
                   link(*patch, *previous);
               else
                   grid.first = patch;
               previous = patch;
               // This comes after the linking, so that a patch whose filling fails can already be
               // reached from `grid.first` and is released by `MS_pow_matrix_delete`.
               return fillCoefficients(*patch, grid, bezier);
           });
}

}  // namespace

MS_Pow_Matrix* MS_pow_matrix_convert(const nk_surface* srf, int limit) {
    if (!nk::hasNodes(srf) || srf->spansU < 1 || srf->spansV < 1 || srf->degreeU < 0 || srf->degreeV < 0 ||
        srf->dim < 1 || srf->dim > 3)
        return nullptr;
    // A limit of zero or less means none. A limit of 100 admits 5 by 5 spans (4 * 25 = 100) but
    // not 5 by 6 (120). The 64-bit factor keeps the product from overflowing an int.
    if (limit > 0 && limit < std::int64_t{4} * srf->spansU * srf->spansV) return nullptr;
    // The caller receives a pointer to `record`, the first member, and `fullGrid` casts it back.
    // Only grids allocated here may therefore go to `MS_pow_matrix_delete`.
    MS_Pow_Grid* full = allocateTagged<MS_Pow_Grid>(1);
    if (!full) return nullptr;
    full->record = {nullptr, nullptr, srf->degreeU + 1, srf->degreeV + 1, srf->dim, cvWidth(*srf)};
    full->reduced.patch = nullptr;
    MS_Pow_Matrix* grid = &full->record;
    if (!fillGrid(*grid, *srf)) MS_pow_matrix_delete(&grid);
    return grid;
}

void MS_pow_matrix_delete(MS_Pow_Matrix** grid) {
    if (!grid || !*grid) return;
    for (MS_Pow_Patch* column = (*grid)->first; column;) {
        // Both loops step to the successor before the patch that holds the link is freed.
        for (MS_Pow_Patch* next = std::exchange(column, column->nextU); next;) {
            MS_Pow_Patch* patch = std::exchange(next, next->nextV);
            for (MM_MATRIX*& set : patch->coef) MM_matrix_free(&set);
            freeTagged(patch);
        }
    }
    MS_Pow_Grid* full = &fullGrid(**grid);
    freeTagged(full);
    *grid = nullptr;
}

void MS_pow_matrix_fprint(std::FILE* f, const MS_Pow_Matrix* grid) {
    if (!f) return;
    if (!grid) {
        std::fputs("Empty MS_Pow_Matrix matrix\n", f);
        return;
    }
    std::fprintf(f, "MS_Pow_Matrix %srational, dimension %d\n", grid->ncoord == grid->dim ? "non" : "", grid->dim);
    for (const MS_Pow_Patch* column = grid->first; column; column = column->nextU) {
        std::fputs("NEW U\n", f);
        for (const MS_Pow_Patch* patch = column; patch; patch = patch->nextV) {
            std::fputs("NEW V\n", f);
            MS_pow_patch_fprint(f, patch, grid->ncoord);
        }
    }
}

void MS_pow_matrix_print(const MS_Pow_Matrix* grid) { MS_pow_matrix_fprint(stdout, grid); }

void MS_pow_patch_fprint(std::FILE* f, const MS_Pow_Patch* patch, int ncoord) {
    if (!f || !patch) return;
    std::fprintf(f, "MS_Pow_Patch [%6.3f %6.3f ]x[%6.3f %6.3f ]\n", patch->u_start, patch->u_end, patch->v_start,
                 patch->v_end);
    std::fprintf(f, "flags %d\n", patch->flags);
    std::fprintf(f, "prevU %p, nextU %p, prevV %p, nextV %p\n", static_cast<void*>(patch->prevU),
                 static_cast<void*>(patch->nextU), static_cast<void*>(patch->prevV), static_cast<void*>(patch->nextV));
    for (int k = 0; k < std::min(ncoord, 4); ++k) MM_matrix_fprint(f, patch->coef[k]);
}

void MS_pow_patch_print(const MS_Pow_Patch* patch, int ncoord) { MS_pow_patch_fprint(stdout, patch, ncoord); }
