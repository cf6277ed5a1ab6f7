/*
 * Deletes one control point from a spline held as a linked list of nodes, together with one knot.
 * deleteCV first settles which knot goes, while the node is still linked, then removes the node
 * and finally repairs the ends of a periodic or closed spline. Neighbouring nodes of a multiple
 * knot share one stored value, so knots are compared by address and freed once no remaining node
 * needs them. When too few spans are left, mValid turns false and later calls do nothing.
 */
#include <quillory/skNKSplineDeleteCV.h>

#include "TaggedMemory.h"

#include <nk/build.h>
#include <nk/objects.h>

namespace skQuilloryAlg {

NKSplineDeleteCV::NKSplineDeleteCV(nk_spline* spline, bool closed)
    : NKSpline(spline, false), mSpline(spline), mClosed(closed) {}

NKSplineDeleteCV::~NKSplineDeleteCV() = default;

void NKSplineDeleteCV::deleteCV(int index) {
    if (!mSpline || !mValid) return;
    mIndex = index;
    mNode = findIndexedNode(index);
    if (!mNode) return;
    // For degree 3, deletion needs more than 4 spans if periodic, more than 1 if closed and more
    // than -2 if open.
    const int fewestSpans = periodic() ? degree() + 1 : mClosed ? 1 : 1 - degree();
    mValid = spans() > fewestSpans;
    if (!mValid) return;

    deleteKnots();
    deleteCVs();
    setNode0n();
    --mSpline->spans;
    nk_boxdel(mSpline);

    if (periodic()) {
        mValid = numRealSpans() >= degree();
        if (mValid) {
            restorePeriodicCVOverlap();
            restorePeriodicKnotOverlap();
        }
    } else if (mClosed) {
        mValid = numRealSpans() >= 1;
        if (mValid) adjustClosedSpline();
    }
}

void NKSplineDeleteCV::deleteKnots() {
    if (mIndex < degree() && knotMultiplicity(findRootNode()) == degree())
        freeEndHardKnot(mNode, true);
    else if (mIndex >= nodes() - degree() && knotMultiplicity(findTailNode()) == degree())
        freeEndHardKnot(mNode, false);
    else if (knotMultiplicity(mNode) == 1)
        freeKnot(mNode);
    else
        separateKnots();
}

/// The nearest inner node gives up its knot and joins the clamped end, in place of `node`.
void NKSplineDeleteCV::freeEndHardKnot(nk_cnode* node, bool forwards) {
    // With degree 3 and node knots a, a, a, b, c, deleting the second node frees b and gives its
    // node a. What remains is a, a, a, c, so the end stays clamped.
    nk_cnode* inner = moveInside(node, forwards);
    if (!inner) return;
    if (knotMultiplicity(inner) == 1) freeKnot(inner);
    setKnot(inner, node->knot);
}

/// What is left of a knot of full multiplicity becomes simple knots just above the knot below it.
void NKSplineDeleteCV::separateKnots() {
    const int multiplicity = knotMultiplicity(mNode);
    const nk_cnode* below = moveInside(mNode, false);
    const nk_cnode* above = moveInside(mNode, true);
    if (multiplicity < degree() || !below || !above) return;
    const double gap = *above->knot - *below->knot;
    // If the neighbouring knots are 0 and 9 and the multiplicity is 3, the step is 0.1 and the two
    // remaining nodes get 0.1 and 0.2.
    const double step = (gap > 1e-7 ? gap / 30.0 : gap) / multiplicity;
    int count = 0;
    for (nk_cnode* node = below->next; node != above; node = node->next) {
        if (node == mNode) continue;
        setKnot(node, nk_al_dbl(1));
        *node->knot = *below->knot + ++count * step;
    }
    // Safe to free just now, after the other nodes of the run have received knots of their own.
    freeKnot(mNode);
}

void NKSplineDeleteCV::deleteCVs() {
    nk_cnode* const before = mNode->prev;
    nk_cnode* const after = mNode->next;
    deleteNode(std::exchange(mNode, nullptr));
    setNext(before, after);
    setPrev(after, before);
}

void NKSplineDeleteCV::deleteNode(nk_cnode* node) {
    if (node == mSpline->first) mSpline->first = node->next;
    if (node == mSpline->last) mSpline->last = node->prev ? node->prev : node->next;
    mSpline->current = mSpline->first;
    // The knot may already be freed or still serve other nodes, so the node lets go of it before
    // it is released.
    setKnot(node, nullptr);
    nk_db_cnd(&node, dimh());
}

void NKSplineDeleteCV::adjustClosedSpline() {
    // Deleting a node before the first control point costs that point too.
    if (mIndex < degree())
        std::copy_n(findRootCV(), dimh(), findTailCV());
    else if (mIndex >= nodes())
        std::copy_n(findTailCV(), dimh(), findRootCV());
}

/// The nearest node in that direction that has another knot, or null.
nk_cnode* NKSplineDeleteCV::moveInside(nk_cnode* node, bool forwards) const {
    const double* const run = node->knot;
    while (node && node->knot == run) node = forwards ? node->next : node->prev;
    return node;
}

void NKSplineDeleteCV::freeKnot(nk_cnode* node) { quillory::freeTagged(node->knot); }

void NKSplineDeleteCV::setKnot(nk_cnode* node, double* knot) { node->knot = knot; }

void NKSplineDeleteCV::setNext(nk_cnode* node, nk_cnode* next) {
    if (node) node->next = next;
}

void NKSplineDeleteCV::setPrev(nk_cnode* node, nk_cnode* prev) {
    if (node) node->prev = prev;
}

}  // namespace skQuilloryAlg
