#include <quillory/skNKSplineDeleteCV.h>

#include <nk/build.h>
#include <nk/flatten.h>
#include <nk/knots.h>
#include <nk/nodes.h>
#include <nk/objects.h>

namespace skQuilloryAlg {
namespace {

nk::Direction directionOf(bool u) { return u ? nk::Direction::U : nk::Direction::V; }

}  // namespace

NKSurfaceDeleteCV::NKSurfaceDeleteCV(nk_surface* surface) : NKSurface(surface), mSurface(surface) {}

NKSurfaceDeleteCV::~NKSurfaceDeleteCV() = default;

void NKSurfaceDeleteCV::deleteRow(int index, bool u) {
    if (!mSurface || !mValid) return;
    mIndex = index;
    mAlongU = u;
    setPrincipalDirection(u);
    mDimh = dimh();
    mNode = findIndexedNode(index, u);
    if (!mNode) return;
    mValid = spans() > (periodic() ? degree() + 1 : 1);
    if (!mValid) return;

    const nk::Interval domain = nk::domainOf(*mSurface)[directionOf(u)];
    deleteKnots();
    deleteCVs();
    setNode0n();
    --(u ? mSurface->spansU : mSurface->spansV);
    nk_boxdel(mSurface);

    mValid = numRealSpans(u) >= (periodic() ? degree() : 1);
    if (!mValid) return;
    if (periodic()) {
        restorePeriodicCVOverlap();
        restorePeriodicKnotOverlap();
    }
    if (nk::domainOf(*mSurface)[directionOf(u)] != domain)
        (u ? nk_srf_chv_lnu : nk_srf_chv_lnv)(mSurface, domain.lo, domain.hi);
}

/// A line that shares its knot with an inner neighbour just leaves it to that neighbour.
void NKSurfaceDeleteCV::deleteKnots() {
    if (mIndex < degree() && knotMultiplicity(findRootNode(), mAlongU) == degree())
        freeEndHardKnot(mNode, true);
    else if (mIndex >= nodes() - degree() && knotMultiplicity(findTailNode(), mAlongU) == degree())
        freeEndHardKnot(mNode, false);
    else if (knotMultiplicity(mNode, mAlongU) == 1)
        freeKnot(mNode, mAlongU);
}

/// The nearest inner line gives up its knot and joins the clamped end, in place of the line of `node`.
void NKSurfaceDeleteCV::freeEndHardKnot(nk_snode* node, bool forwards) {
    nk_snode* inner = moveInside(node, forwards);
    if (!inner) return;
    if (knotMultiplicity(inner, mAlongU) == 1) freeKnot(inner, mAlongU);
    setKnot(inner, knot(node), mAlongU);
}

void NKSurfaceDeleteCV::deleteCVs() {
    while (mNode) {
        nk_snode* const before = prev(mNode);
        nk_snode* const after = next(mNode);
        deleteNode(std::exchange(mNode, along(mNode)));
        setNext(before, after);
        setPrev(after, before);
    }
}

void NKSurfaceDeleteCV::deleteNode(nk_snode* node) {
    if (node == mSurface->first) mSurface->first = next(node);
    if (node == mSurface->last) mSurface->last = prev(node);
    node->u = node->v = nullptr;
    nk_db_snode(&node, mDimh);
}

void NKSurfaceDeleteCV::restorePeriodicCVOverlap() {
    nk_snode* original = mSurface->first;
    nk_snode* overlap = nk::advance(original, nk::axisOf(directionOf(mAlongU)).next, spans());
    for (; overlap; original = next(original), overlap = next(overlap))
        for (nk_snode *from = original, *to = overlap; to; from = along(from), to = along(to))
            std::copy_n(from->cv, mDimh, to->cv);
}

/// The knots around the end of the domain take the spacing of those around its start. They are rewritten as values,
/// since knots that shared their storage may come apart.
void NKSurfaceDeleteCV::restorePeriodicKnotOverlap() {
    nk::Basis basis = nk::basisOf(mSurface, directionOf(mAlongU));
    std::vector<double>& knots = basis.knots;
    const int period = spans();
    for (int k = period + 2; k < period + 2 * degree(); ++k)
        knots[k] = knots[k - 1] + (knots[k - period] - knots[k - period - 1]);
    knots.back() = knots[knots.size() - 2];
    nk::setKnots(*mSurface, directionOf(mAlongU), basis);
}

/// The nearest node in that direction that has another knot, or null.
nk_snode* NKSurfaceDeleteCV::moveInside(nk_snode* node, bool forwards) const {
    const double* const run = knot(node);
    while (node && knot(node) == run) node = forwards ? next(node) : prev(node);
    return node;
}

void NKSurfaceDeleteCV::setNext(nk_snode* node, nk_snode* next) const {
    if (node) (mAlongU ? node->nextU : node->nextV) = next;
}

void NKSurfaceDeleteCV::setPrev(nk_snode* node, nk_snode* prev) const {
    if (node) (mAlongU ? node->prevU : node->prevV) = prev;
}

}  // namespace skQuilloryAlg
