/*
 * Creates, fills, copies and frees surfaces, whose control points and knots sit on a two-way grid
 * of nodes. The builders go through `buildBareSurface`, which checks the sizes and lays out the
 * grid, and then write a knot line for U and one for V. Copying builds a second grid of the same
 * shape and can place the result in an existing record, which keeps its address and ring position.
 */
#include <nk/flatten.h>

#include "records/KnotLine.h"

using namespace nk;

nk_surface* nk::buildBareSurface(int dim, int degreeU, int degreeV, int spansU, int spansV, int rat, int formU,
                                 int formV) {
    // At least one span is needed each way, which is stricter than `chainFits`, since that lets
    // the span count fall to 1 minus the degree.
    if (dim < 1 || spansU < 1 || spansV < 1 || !chainFits(degreeU, spansU) || !chainFits(degreeV, spansV))
        return nullptr;
    auto* surface = allocateObject<nk_surface>(NK_ID_SURFACE);
    surface->dim = dim;
    surface->degreeU = degreeU;
    surface->degreeV = degreeV;
    surface->spansU = spansU;
    surface->spansV = spansV;
    surface->ratU = surface->ratV = rat;
    surface->formU = formU;
    surface->formV = formV;
    const auto diagonal = [](nk_snode* node, int stepsU, int stepsV) {
        return advance(advance(node, &nk_snode::nextU, stepsU), &nk_snode::nextV, stepsV);
    };
    // Degree 3 with 2 spans in U and degree 2 with 1 span in V give a grid of 7 by 4 nodes. Two
    // columns and one row at the start have no control points, leaving 5 by 3. `first` is at (2,
    // 1) and `last` at (4, 2).
    nk_snode* head = buildGrid(spansU + 2 * degreeU - 1, spansV + 2 * degreeV - 1, degreeU - 1, degreeV - 1, dim);
    surface->first = surface->current = diagonal(head, degreeU - 1, degreeV - 1);
    surface->last = diagonal(surface->first, spansU, spansV);
    return surface;
}

nk_surface* nk_bld_srf(int dim, int type, int degreeU, int degreeV, int spansU, int spansV, int ratU, int ratV,
                       int formU, int formV) {
    // One rationality serves both directions: that of U, or that of V when U has 0.
    nk_surface* surface = buildBareSurface(dim, degreeU, degreeV, spansU, spansV, ratU ? ratU : ratV, formU, formV);
    if (!surface) return nullptr;
    surface->type = type;
    writeKnots(lineOf(*surface, Direction::U), countingKnots(degreeU, spansU, formU));
    writeKnots(lineOf(*surface, Direction::V), countingKnots(degreeV, spansV, formV));
    return surface;
}

nk_surface* nk_bld_srf_Bez(int dim, int type, int degreeU, int degreeV, int ratU, int ratV, int formU, int formV) {
    return nk_bld_srf(dim, type, degreeU, degreeV, 1, 1, ratU, ratV, formU, formV);
}

nk_surface* nk_srf_data(int dim, int rat, int degreeU, int degreeV, int spansU, int spansV, int formU, int formV,
                        int hasKnotsU, int hasKnotsV, const double* points, const double* knotsU,
                        const double* knotsV) {
    if (!points) return nullptr;
    nk_surface* surface = buildBareSurface(dim, degreeU, degreeV, spansU, spansV, rat, formU, formV);
    if (!surface) return nullptr;
    const std::vector<double> u = givenKnots(degreeU, spansU, formU, hasKnotsU, knotsU);
    const std::vector<double> v = givenKnots(degreeV, spansV, formV, hasKnotsV, knotsV);
    // The grid exists by now, so refused knots in either direction mean freeing it before
    // returning null.
    if (u.empty() || v.empty()) {
        nk_db_srf(&surface);
        return nullptr;
    }
    writeKnots(lineOf(*surface, Direction::U), u);
    writeKnots(lineOf(*surface, Direction::V), v);
    fillCvs(*surface, points, dim + (rat != 0));
    return surface;
}

nk_surface* nk_srf_copy(const nk_surface* surface, nk_surface* into) {
    if (!hasNodes(surface)) return nullptr;
    const nk_surface& s = *surface;
    nk_surface* copy = buildBareSurface(s.dim, s.degreeU, s.degreeV, s.spansU, s.spansV, s.ratU, s.formU, s.formV);
    if (!copy) return nullptr;
    copy->type = s.type;
    // The builder set both directions from `ratU`, so the V value is restored separately.
    copy->ratV = s.ratV;
    copy->poleU = s.poleU;
    copy->poleV = s.poleV;
    copy->box = s.box;
    for (const Direction direction : {Direction::U, Direction::V})
        writeKnots(lineOf(*copy, direction), basisOf(surface, direction).knots);
    // Both walks start at `first`, past the nodes without control points, so source and copy stay
    // aligned. The full capacity is copied, which brings the weight along.
    for (nk_snode *fromRow = s.first, *toRow = copy->first; fromRow && toRow;
         fromRow = fromRow->nextV, toRow = toRow->nextV)
        for (nk_snode *from = fromRow, *to = toRow; from && to; from = from->nextU, to = to->nextU)
            std::copy_n(from->cv, cvCapacity(s.dim), to->cv);
    return deliver(copy, into);
}

nk_surface* nk::deliver(nk_surface* made, nk_surface* reuse) {
    if (!made || !reuse) return made;
    // `made` is not unlinked here, so it must stand outside any ring, as a surface fresh from
    // `buildBareSurface` does. Its links are overwritten with those of `reuse` so that the
    // assignment leaves `reuse` in place among its neighbours.
    freeGrid(headOf(*reuse));
    made->next = reuse->next;
    made->prev = reuse->prev;
    *reuse = *made;
    MA_free(made);
    return reuse;
}

void nk_db_srf(nk_surface** surface) {
    nk_surface* doomed = take(surface);
    if (!doomed) return;
    unlink(doomed);
    // `first` lies inside the grid, so freeing starts from the head to reach the nodes before it.
    freeGrid(headOf(*doomed));
    MA_free(doomed);
}
