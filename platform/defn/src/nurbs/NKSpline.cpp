/*
 * Wraps a spline record whose knots form a doubly linked chain of nodes. Methods here are const
 * yet may change the record that the object points at. setNode0n() settles which nodes count as
 * first and last, and restorePeriodicCVOverlap() starts from those two, so they must be right
 * before it runs.
 */
#include <defn/NKSpline.h>
#include <defn/spline_utils.h>
#include <nk/flatten.h>
#include <nk/nk.h>

namespace skQuillory {

NKSpline::~NKSpline() = default;

nk_spline* NKSpline::copy() const { return MC_copy(mRecord); }

int NKSpline::numRealSpans() const { return static_cast<int>(nk::basisOf(mRecord).nonEmptySpans().size()); }

bool NKSpline::isUniformKnotVector(double tolerance) const {
    const nk::Basis basis = nk::basisOf(mRecord);
    // A repeated inner knot makes a span of length 0, which fails the test unless the tolerance
    // covers it.
    for (int span = basis.degree + 1; span < basis.count(); ++span)
        if (std::abs(basis.range(span).length() - basis.range(basis.degree).length()) > tolerance) return false;
    return mRecord != nullptr;
}

int NKSpline::knotMultiplicity(const nk_cnode* node) { return nk_mlt_kn_bs(node); }

nk_cnode* NKSpline::findRootNode() const { return MC_node_first(mRecord); }

nk_cnode* NKSpline::findTailNode() const { return MC_node_last(mRecord); }

nk_cnode* NKSpline::findIndexedNode(int index) const {
    return index < 0 ? nullptr : nk::advance(findRootNode(), &nk_cnode::next, index);
}

bool NKSpline::raiseDegree(int degree) const { return nk_set_deg_bs(mRecord, degree); }

void NKSpline::setNode0n() const {
    if (!mRecord) return;
    nk_cnode* const root = nk::chainEnd(mRecord->first ? mRecord->first : mRecord->last, &nk_cnode::prev);
    nk_cnode* const first = nk::advance(root, &nk_cnode::next, degree() - 1);
    if (!first) return;
    // A chain too short to have this first node has already returned, with nothing freed.
    for (nk_cnode* node = root; node != first; node = node->next) nk_dal_mem(std::exchange(node->cv, nullptr));
    mRecord->first = mRecord->last = mRecord->current = first;
    // With degree 3 and ten nodes counted from 0, first is node 2 and last moves on five times to
    // node 7, which leaves two nodes beyond each.
    for (nk_cnode* ahead = nk::advance(first, &nk_cnode::next, degree()); ahead; ahead = ahead->next)
        mRecord->last = mRecord->last->next;
}

void NKSpline::restorePeriodicCVOverlap() const {
    if (!mRecord) return;
    // In the example of setNode0n(), nodes 2, 3 and 4 are copied onto 7, 8 and 9, as many as the
    // degree.
    for (nk_cnode *from = mRecord->first, *to = mRecord->last; to; from = from->next, to = to->next)
        nk_V_copy(from->cv, to->cv, dimh());
}

void NKSpline::restorePeriodicKnotOverlap() const { nk_bsp_end_kn(mRecord); }

}  // namespace skQuillory
