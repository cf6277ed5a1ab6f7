/*
 * Joins splines end to end and cuts them at a parameter, working directly on their chains of
 * nodes. A cut first inserts knots until degree + 1 nodes share one value, then separates the
 * chain within that run. The reordering merge compares the ends of the pieces, turns or swaps them
 * as required and joins one pair at a time, before the kernel's own merge takes the rest.
 */
#include <defn/NKSpline.h>
#include <nk/nk.h>
#include <quillory/mc_connect.h>
#include <quillory/mc_edit_point.h>

namespace {

bool hasSpan(const nk_spline* spline) { return nk::hasNodes(spline) && nk::domainOf(*spline).length() > 0; }

/// Cuts the chain behind `joint`, the first of degree + 1 nodes with one knot, which is `index` nodes after the first.
nk_spline* cutChain(nk_spline& spline, nk_cnode* joint, int index) {
    const int degree = spline.degree;
    // The `degree` spans of zero length inside the run belong to neither piece. A cubic with knots
    // 0, 1, 1, 1, 1, 2 has 5 spans and its joint at index 1, which leaves 1 span for each side.
    nk_spline* upper = nk_bld_bs_won(spline.dim, spline.next, &spline, spline.type, degree,
                                     spline.spans - index - degree, spline.rat, NK_OPEN);
    upper->first = upper->current = nk::advance(joint, &nk_cnode::next, degree);
    upper->last = spline.last;
    // Separates the chains while upper's first node still points back to the run. The lower piece
    // keeps the degree - 1 nodes after the joint.
    std::exchange(upper->first->prev, nullptr)->next = nullptr;
    // The first knot gets storage of its own, so that the two curves do not share the joint's. The
    // degree - 1 nodes added ahead of it then use this new knot.
    upper->first->knot = nk_al_dbl(1);
    *upper->first->knot = *joint->knot;
    nk_cnode* head = upper->first;
    for (int i = 1; i < degree; ++i) head = nk_bld_cnd(head, nullptr, nullptr, head->knot);

    spline.last = joint;
    spline.current = spline.first;
    spline.spans = index;
    spline.form = NK_OPEN;
    nk_set_form_bs(&spline);
    nk_set_form_bs(upper);
    nk_boxdel(&spline);
    return upper;
}

/// Joins two pieces of a curve that meet in x and y at any of their ends. Returns the joined piece, or null.
nk_spline* joinAtAnyEnd(nk_spline* a, nk_spline* b) {
    const auto meet = [&](bool endOfA, bool endOfB) {
        const auto end = [](const nk_spline* spline, bool atEnd) {
            const nk::Interval domain = nk::domainOf(*spline);
            return nk::evaluateCurve(spline, atEnd ? domain.hi : domain.lo)->point.xy();
        };
        const nk::Vec2 gap = end(a, endOfA) - end(b, endOfB);
        return dot(gap, gap) <= NK_tol_dist2;
    };
    // The end of `a` against the start of `b` comes first, as it needs no change. Two ends or two
    // starts require `b` to be reversed, and a joint at the start of `a` requires a swap, so that
    // the merge always receives the pieces head to tail. Only the first ends that meet are tried.
    for (const auto& [endOfA, endOfB] : {std::pair(true, false), {true, true}, {false, true}, {false, false}}) {
        if (!meet(endOfA, endOfB)) continue;
        if (endOfA == endOfB) nk_bs_dir_rev(b);
        if (!endOfA) std::swap(a, b);
        return nk_bs_tmerge(a, &b) >= 0 ? a : nullptr;
    }
    return nullptr;
}

// Returns after one join because the gathered pieces are then out of date; the caller repeats
// until nothing more joins. Periodic pieces and those of no length have no ends to offer and are
// passed over.
bool joinOnePair(nk_curve& curve) {
    std::vector<nk_spline*> pieces = nk::membersOf(curve.first);
    std::erase_if(pieces,
                  [](const nk_spline* piece) { return !hasSpan(piece) || nk_get_form_bs(piece) == NK_PERIODIC; });
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (nk_spline* joined = joinAtAnyEnd(pieces[i], pieces[j])) {
                curve.first = curve.current = joined;
                --curve.count;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Having nothing to attach counts as success, but a missing `a` does not. A spline cannot be
// attached to itself, and both must have length and the same dimension.
int MC_attach_left(nk_spline* a, nk_spline** b) {
    if (!a) return 0;
    if (!b || !*b) return 1;
    if (a == *b || !hasSpan(a) || !hasSpan(*b) || a->dim != (*b)->dim) return 0;
    mc_connect_make_compat(a, *b);
    nk_set_form_bs_value(a, NK_OPEN);
    nk_set_form_bs_value(*b, NK_OPEN);
    return nk_bs_merge(a, b) >= 0;
}

int MC_attach_right(nk_spline** a, nk_spline* b) {
    if (!a) return 0;
    // The join works on a copy, so `b` keeps its shape if it fails.
    nk_spline* copy = skQuillory::NKSpline(b, false).copy();
    const int joined = MC_attach_left(*a, &copy);
    if (joined) nk_bs_transfer(b, a);
    nk_db_bs(&copy);
    return joined;
}

void MC_detach_left(double t, nk_spline* spline, nk_spline** out) {
    if (!out) return;
    *out = nullptr;
    if (!nk::hasNodes(spline)) return;
    const nk::Interval domain = nk::domainOf(*spline);
    if (nk_get_form_bs(spline) == NK_PERIODIC) t = domain.wrap(t);
    // At or before the start, the whole spline is handed back as `*out`, the same object and not a
    // copy. At or beyond the end `*out` stays null and the spline is left whole.
    if (t <= domain.lo + NK_tol_knot) *out = spline;
    // Written as a negation so that a NaN parameter stops here too.
    if (!(t > domain.lo + NK_tol_knot && t < domain.hi - NK_tol_knot)) return;

    nk_bs_add_knot(t, spline->degree + 1, spline, NK_tol_knot);
    int index = 0;
    for (nk_cnode* node = spline->first; node != spline->last; node = node->next, ++index) {
        const nk_cnode* const runEnd = nk::advance(node, &nk_cnode::next, spline->degree);
        // The cut needs a run of degree + 1 equal knots, so a node qualifies only if the one
        // `degree` steps further has exactly its knot. For a cubic that is the third node after
        // it.
        if (std::abs(*node->knot - t) > NK_tol_knot || *runEnd->knot != *node->knot) continue;
        nk::joinKnots(*spline);
        *out = cutChain(*spline, node, index);
        return;
    }
}

void MC_detach_right(double t, nk_spline** out, nk_spline* spline) {
    // Without `out` nothing is cut, as the piece could not be returned.
    if (out) *out = nk_bs_div(spline, t);
}

void MC_crv_bs_merge_reorder(nk_curve* curve) {
    if (!curve || curve->count < 2) return;
    while (joinOnePair(*curve)) {
    }
    nk_crv_bs_merge(0.0, curve);
}
