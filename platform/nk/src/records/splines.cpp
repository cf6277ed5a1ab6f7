/*
 * Creates, fills, copies, moves and frees splines, and the curves that are rings of splines. A
 * spline owns a chain of nodes in which `first` and `last` mark the ends of the spans, with
 * further nodes before and after them, so freeing and copying begin at the true head. Builders go
 * from the bare record to the node chain and then to the knots and control points. A curve owns
 * its splines, and keeps their count and form in step as they are appended.
 */
#include <nk/objects.h>

#include "records/KnotLine.h"
#include "status.h"

using namespace nk;

// Makes the record without nodes: `first`, `last` and `current` stay null until a caller supplies
// a chain.
nk_spline* nk_bld_bs_won(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat,
                         int form) {
    if (dim < 1 || !chainFits(degree, spans)) return nullptr;
    auto* spline = allocateObject<nk_spline>(NK_ID_SPLINE);
    spline->type = type;
    spline->dim = dim;
    spline->degree = degree;
    spline->spans = spans;
    spline->rat = rat;
    spline->form = form;
    return linkBetween(spline, next, prev);
}

nk_spline* nk_bld_bs(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat, int form) {
    nk_spline* spline = nk_bld_bs_won(dim, next, prev, type, degree, spans, rat, form);
    if (!spline) return nullptr;
    // With degree 3 and 4 spans the chain has 9 nodes. Nodes 0 and 1 carry knots but no control
    // point, `first` is node 2 and `last` is node 6, which leaves 7 control points, spans plus
    // degree.
    nk_cnode* head = buildChain(spans + 2 * degree - 1, degree - 1, dim);
    spline->first = spline->current = advance(head, &nk_cnode::next, degree - 1);
    spline->last = advance(spline->first, &nk_cnode::next, spans);
    return spline;
}

nk_spline* nk_bld_bs_kn(int dim, nk_spline* next, nk_spline* prev, int type, int degree, int spans, int rat, int form,
                        int ownKnots) {
    nk_spline* spline = nk_bld_bs(dim, next, prev, type, degree, spans, rat, form);
    if (spline) writeKnots(lineOf(*spline), countingKnots(degree, spans, form), !ownKnots);
    return spline;
}

nk_spline* nk_bs_data(int dim, int rat, int degree, int spans, int form, int hasKnots, const double* points,
                      const double* knots) {
    if (!points || spans < 1 || !chainFits(degree, spans)) return nullptr;
    // An empty vector means the knots were refused. Finding that out before building leaves
    // nothing to clean up.
    const std::vector<double> vector = givenKnots(degree, spans, form, hasKnots, knots);
    nk_spline* spline = vector.empty() ? nullptr : nk_bld_bs(dim, nullptr, nullptr, 0, degree, spans, rat, form);
    if (!spline) return nullptr;
    writeKnots(lineOf(*spline), vector);
    // Rational points are given with their weight as one more value, so dim 3 reads 4 values a
    // point. Otherwise the weight stays at the 1 set on allocation.
    fillCvs(*spline, points, dim + (rat != 0));
    return spline;
}

nk_spline* nk_bs_array(int degree, int spans, int rat, int form, const double* points, int dim, const double* knots,
                       int* error) {
    nk_spline* spline = nk_bs_data(dim, rat, degree, spans, form, knots != nullptr, points, knots);
    report(spline, error);
    return spline;
}

nk_spline* nk_bs_copy(const nk_spline* spline, nk_spline* into) {
    if (!spline) return nullptr;
    auto* copy = allocate<nk_spline>();
    *copy = *spline;
    // The assignment also copied the source's neighbours. Without this the copy would point into a
    // ring that it is not part of.
    link(copy, copy);
    nk_cnode* added = nullptr;
    for (const nk_cnode* node = headOf(*spline); node; node = node->next) {
        // Nodes that shared a knot storage share one in the copy as well: A, A, B becomes A', A',
        // B'. `freeKnots` relies on such runs. `added` is null at the head, so `node->prev` is not
        // followed there.
        double* knot = !node->knot                               ? nullptr
                       : added && node->knot == node->prev->knot ? added->knot
                                                                 : newKnot(*node->knot);
        added = nk_bld_cnd(nullptr, added, copyOfCv(node->cv, spline->dim), knot);
        if (node == spline->first) copy->first = added;
        if (node == spline->last) copy->last = added;
    }
    copy->current = copy->first;
    return deliver(copy, into);
}

void nk_bs_transfer(nk_spline* to, nk_spline** from) {
    if (!to || !from || !*from || *from == to) return;
    nk_spline* source = take(from);
    // Must come before the links of `to` are read, as both may be neighbours in one ring.
    unlink(source);
    freeChain(headOf(*to));
    // `to` keeps its address and its place in the ring, so its own links go into `source` before
    // the whole record is assigned. The nodes then belong to `to`, and just the empty record is
    // freed.
    source->next = to->next;
    source->prev = to->prev;
    *to = *source;
    MA_free(source);
}

nk_spline* nk::deliver(nk_spline* made, nk_spline* reuse) {
    if (!made || !reuse) return made;
    nk_bs_transfer(reuse, &made);
    return reuse;
}

void nk_db_bs(nk_spline** spline) {
    nk_spline* doomed = take(spline);
    if (!doomed) return;
    unlink(doomed);
    freeChain(headOf(*doomed));
    MA_free(doomed);
}

void nk_db_bs_loop(nk_spline** spline) {
    for (nk_spline* member : membersOf(take(spline))) nk_db_bs(&member);
}

nk_curve* nk_bld_crv(int dim) {
    if (dim < 1) return nullptr;
    auto* curve = allocateObject<nk_curve>(NK_ID_CURVE);
    curve->dim = dim;
    return curve;
}

nk_curve* nk_crv_bs(nk_spline* spline) {
    nk_curve* curve = spline ? nk_bld_crv(spline->dim) : nullptr;
    nk_crv_app_bs(curve, spline);
    return curve;
}

void nk_crv_app_bs(nk_curve* curve, nk_spline* spline) {
    if (!curve || !spline) return;
    if (!curve->first) {
        curve->dim = spline->dim;
        curve->count = 0;
        curve->current = spline;
    }
    // Counted before joining, because afterwards the spline's ring also holds the earlier members.
    // A ring of 3 added to a curve of 2 gives 5.
    curve->count += ringSize(spline);
    appendRing(curve->first, spline);
    // The form of a single spline holds for the curve; for several joined splines nothing is
    // claimed.
    curve->form = curve->count == 1 ? spline->form : NK_FORM_UNKNOWN;
    nk_boxdel(curve);
}

nk_curve* nk_crv_copy(const nk_curve* curve, nk_curve* into) {
    if (!curve || curve == into) return curve ? into : nullptr;
    nk_curve* copy = into ? into : allocateObject<nk_curve>(NK_ID_CURVE);
    // The old splines have to go before the assignment overwrites the pointer to them. `first` is
    // then cleared, or the copies would be appended to the source's ring.
    nk_db_bs_loop(&copy->first);
    *copy = *curve;
    copy->first = nullptr;
    for (const nk_spline* spline : ring(curve->first)) appendRing(copy->first, nk_bs_copy(spline));
    copy->current = copy->first;
    return copy;
}

void nk_db_crv(nk_curve** curve) {
    nk_curve* doomed = take(curve);
    if (doomed) nk_db_bs_loop(&doomed->first);
    MA_free(doomed);
}
