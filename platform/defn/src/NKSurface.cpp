/*
 * Wraps a kernel surface record so that the same methods serve both directions: `mPrincipalIsU`
 * picks an axis, whose member pointers lead to the links, knots, degree and spans, while some
 * methods take the direction as `u` instead. The nodes form a grid whose head lies before the
 * record's `first` when a degree is above 1. `setNode0n` places `first` and `last` from the grid's
 * ends and the degrees, so both must be in place before it runs.
 */
#include <defn/NKSurface.h>

#include <nk/build.h>
#include <nk/knots.h>
#include <nk/nodes.h>

#include <utility>

namespace skQuillory {
namespace {

const nk::Axis& axisOf(bool u) { return u ? nk::kAxisU : nk::kAxisV; }

}  // namespace

NKSurface::~NKSurface() = default;

// A rational surface stores a weight too, so dim 3 gives 4.
int NKSurface::dimh() const { return mRecord->dim + (nk::rationalityOf(*mRecord) != NK_POLYNOMIAL); }

int NKSurface::degree() const { return mRecord->*axisOf(mPrincipalIsU).degree; }

int NKSurface::spans() const { return mRecord->*axisOf(mPrincipalIsU).spans; }

bool NKSurface::periodic() const { return mRecord->*axisOf(mPrincipalIsU).form == NK_PERIODIC; }

nk_snode* NKSurface::next(const nk_snode* node) const { return node ? node->*axisOf(mPrincipalIsU).next : nullptr; }

nk_snode* NKSurface::prev(const nk_snode* node) const { return node ? node->*axisOf(mPrincipalIsU).prev : nullptr; }

double* NKSurface::knot(const nk_snode* node) const { return node ? node->*axisOf(mPrincipalIsU).knot : nullptr; }

nk_snode* NKSurface::along(const nk_snode* node) const {
    return node ? node->*axisOf(mPrincipalIsU).nextAcross : nullptr;
}

nk_snode* NKSurface::findRootNode() const { return nk::headOf(*mRecord); }

nk_snode* NKSurface::findTailNode() const { return nk::chainEnd(findRootNode(), axisOf(mPrincipalIsU).next); }

// Counts from the grid's head, not from `first`: with degree 3, `first` has index 2.
nk_snode* NKSurface::findIndexedNode(int index, bool u) const {
    return index < 0 ? nullptr : nk::advance(findRootNode(), axisOf(u).next, index);
}

int NKSurface::knotMultiplicity(const nk_snode* node, bool u) const { return nk_mlt_kn_srf(node, !u); }

int NKSurface::numRealSpans(bool u) const {
    const nk::Axis& axis = axisOf(u);
    int count = 0;
    const nk_snode* node = mRecord->first;
    // Knots 0, 0, 1, 1, 2 make four spans, of which two have a length.
    for (int i = 0; i < mRecord->*axis.spans; ++i, node = node->*axis.next)
        count += *(node->*axis.knot) < *(node->*axis.next->*axis.knot);
    return count;
}

void NKSurface::setKnot(nk_snode* node, double* knot, bool u) const {
    const nk::Axis& axis = axisOf(u);
    // Going back to the start of the grid line first lets the caller pass whichever of its nodes
    // is at hand.
    for (node = nk::chainEnd(node, axis.prevAcross); node; node = node->*axis.nextAcross) node->*axis.knot = knot;
}

void NKSurface::freeKnot(nk_snode* node, bool u) const {
    // The nodes of a grid line share one storage, so it is freed once and then cleared on them
    // all.
    nk_dal_mem(node->*axisOf(u).knot);
    setKnot(node, nullptr, u);
}

void NKSurface::setNode0n() const {
    nk_surface& record = *mRecord;
    const auto inwards = [&](nk_snode* corner, nk_snode* nk_snode::*linkU, nk_snode* nk_snode::*linkV) {
        return nk::advance(nk::advance(corner, linkU, record.degreeU - 1), linkV, record.degreeV - 1);
    };
    nk_snode* const head = findRootNode();
    nk_snode* const tail = nk::chainEnd(nk::chainEnd(head, &nk_snode::nextU), &nk_snode::nextV);
    record.first = record.current = inwards(head, &nk_snode::nextU, &nk_snode::nextV);
    record.last = inwards(tail, &nk_snode::prevU, &nk_snode::prevV);
    // Control point (0, 0) sits at `first`, so the line just before it in either direction gives
    // up its points.
    for (const nk::Axis& axis : {nk::kAxisU, nk::kAxisV})
        for (nk_snode* node = record.first->*axis.prev; node; node = node->*axis.nextAcross)
            nk_dal_mem(std::exchange(node->cv, nullptr));
}

}  // namespace skQuillory
