/*
 * Builds, extends, copies and frees counted containers of geometry. Curve and surface lists share
 * two templates that take a pointer to the payload member of the entry, so the same ring handling
 * serves both kinds; a list owns what was appended to it and frees it along with itself. Point
 * lists and point arrays instead hold a node chain or a node grid from `buildChain` and
 * `buildGrid`, whose control points belong to the nodes.
 */
#include <nk/tolerances.h>
#include <nk/vector_ops.h>

#include "records/storage.h"

using namespace nk;

namespace {

template <class List, class Entry, class Item>
void append(List* list, Item* Entry::*field, Item* item) {
    // A null item is skipped, so building a list from a null curve or surface gives an empty list
    // with count 0.
    if (!list || !item) return;
    Entry* entry = allocate<Entry>();
    entry->*field = item;
    appendRing(list->first, entry);
    ++list->count;
}

template <class List, class Entry, class Item>
void freeList(List* list, Item* Entry::*field, void (*freeItem)(Item**)) {
    if (!list) return;
    for (Entry* entry : membersOf(list->first)) {
        freeItem(&(entry->*field));
        MA_free(entry);
    }
    MA_free(list);
}

}  // namespace

nk_crvs* nk_bld_crvs(nk_crvs* next, nk_crvs* prev, nk_curve* curve) {
    auto* entry = allocate<nk_crvs>();
    entry->curve = curve;
    return linkBetween(entry, next, prev);
}

nk_crvs_list* nk_bld_crvl(nk_curve* curve) {
    auto* list = allocateObject<nk_crvs_list>(NK_ID_CURVE_LIST);
    nk_crvl_app_crv(list, curve);
    return list;
}

void nk_crvl_app_crv(nk_crvs_list* list, nk_curve* curve) { append(list, &nk_crvs::curve, curve); }

void nk_db_crvl(nk_crvs_list** list) { freeList(take(list), &nk_crvs::curve, nk_db_crv); }

nk_srfs_list* nk_bld_srfl(nk_surface* surface) {
    auto* list = allocateObject<nk_srfs_list>(NK_ID_SURFACE_LIST);
    nk_srfl_app_srf(list, surface);
    return list;
}

void nk_srfl_app_srf(nk_srfs_list* list, nk_surface* surface) { append(list, &nk_srfs::surface, surface); }

void nk_db_srfl(nk_srfs_list** list) { freeList(take(list), &nk_srfs::surface, nk_db_srf); }

nk_cp_list* nk_bld_cpl(int dim, int count, const double* points) {
    if (dim < 1 || count < 0) return nullptr;
    auto* list = allocateObject<nk_cp_list>(NK_ID_POINT_LIST);
    list->dim = dim;
    list->count = count;
    list->first = buildChain(count, 0, dim);
    // The points are packed, `dim` values each. Without them the nodes keep the zero coordinates
    // set by `nk_al_cv`.
    for (nk_cnode* node = list->first; node && points; node = node->next, points += dim)
        nk_V_copy(points, node->cv, dim);
    return list;
}

nk_cp_list* nk_cpl_copy(const nk_cp_list* list) {
    nk_cp_list* copy = list ? nk_bld_cpl(list->dim, list->count) : nullptr;
    if (!copy) return nullptr;
    for (nk_cnode *from = list->first, *to = copy->first; from && to; from = from->next, to = to->next)
        nk_V_copy(from->cv, to->cv, list->dim);
    return copy;
}

int nk_cpl_rem_dup(nk_cp_list* list) {
    if (!list) return 0;
    const int before = list->count;
    for (nk_cnode* node = list->first; node; node = node->next) {
        // Compares with the node that stays, so a run collapses onto its first point: 0, 0, 0, 5
        // becomes 0, 5 and the result is 2. The head is not removed, which keeps `list->first`
        // valid.
        while (node->next && nk_q_dist(node->cv, node->next->cv, NK_tol_dist, list->dim)) {
            nk_cnode* duplicate = node->next;
            unlink(duplicate);
            nk_db_cnd(&duplicate);
            --list->count;
        }
    }
    return before - list->count;
}

void nk_db_cpl(nk_cp_list** list) {
    nk_cp_list* doomed = take(list);
    if (doomed) freeChain(doomed->first);
    MA_free(doomed);
}

nk_sp_array* nk_bld_spa(int dim, int rows, int columns) {
    if (dim < 1 || rows < 1 || columns < 1) return nullptr;
    auto* array = allocateObject<nk_sp_array>(NK_ID_POINT_ARRAY);
    array->dim = dim;
    array->rows = rows;
    array->columns = columns;
    // Rows are the U count here, so `nextU` steps from row to row and `nextV` from column to
    // column.
    array->first = buildGrid(rows, columns, 0, 0, dim);
    return array;
}

void nk_db_spa(nk_sp_array** array) {
    nk_sp_array* doomed = take(array);
    if (doomed) freeGrid(doomed->first);
    MA_free(doomed);
}
