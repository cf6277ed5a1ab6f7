/*
 * Raises degrees, opens periodic surfaces and cuts surfaces down to part of their domain. Raising
 * a degree edits the surface in place and keeps its record, while trimming works on a copy. Both
 * open a periodic direction first, and the exported functions mostly choose the direction.
 */
#include <quillory/ms_edit.h>

#include "surface/directions.h"

#include <nk/build.h>
#include <nk/objects.h>
#include <nk/surface_edit.h>

using namespace quillory;
using nk::Direction;

namespace {

// Does nothing for a null surface, one that is not periodic in this direction, or one without
// spans. The knots are piled before the label changes, so that an open surface has its end knots
// in place.
void openPeriodic(nk_surface* srf, Direction direction) {
    const nk::Axis& axis = nk::axisOf(direction);
    if (!srf || srf->*axis.form != NK_PERIODIC || srf->*axis.spans < 1) return;
    pileKnots(srf, direction, bothEnds(direction));
    srf->*axis.form = NK_OPEN;
}

/// Exchanges everything but the records' places in their rings.
void swapGeometry(nk_surface& a, nk_surface& b) {
    std::swap(a, b);
    std::swap(a.next, b.next);
    std::swap(a.prev, b.prev);
}

// Drops const from the node so that the functions on read-only nodes can return one that may be
// edited.
template <class Node>
Node* outermost(const Node* node, Node* Node::*link) {
    return nk::chainEnd(const_cast<Node*>(node), link);
}

}  // namespace

namespace quillory {

void raiseDegree(nk_surface* srf, Direction direction, int degree, bool fixMultiplicity) {
    if (!nk::hasNodes(srf) || degree > NK_MAX_DEGREE) return;
    const nk::Axis& axis = nk::axisOf(direction);
    // The ends are piled for surfaces that are not periodic too, since their end knots may have
    // been spread.
    if (srf->*axis.degree < degree) {
        openPeriodic(srf, direction);
        pileKnots(srf, direction, bothEnds(direction));
    }
    while (srf->*axis.degree < degree) {
        // Each round adds one degree, so going from 2 to 4 takes two. After the swap `raised`
        // holds the old contents and frees them. If a round fails, the surface keeps the degree
        // reached so far.
        const nk::Owned<nk_surface> raised(direction == Direction::U ? nk_srf_deg_up_u(srf) : nk_srf_deg_up_v(srf));
        if (!raised) return;
        swapGeometry(*srf, *raised);
    }
    if (fixMultiplicity) fillMultipleKnots(srf, direction);
}

// Raises the lower degree to the higher one. At equal degrees neither surface is touched, whatever
// `fixMultiplicity` says.
void matchDegrees(nk_surface& a, nk_surface& b, Direction direction, bool fixMultiplicity) {
    const auto degree = nk::axisOf(direction).degree;
    if (a.*degree < b.*degree)
        raiseDegree(&a, direction, b.*degree, fixMultiplicity);
    else if (b.*degree < a.*degree)
        raiseDegree(&b, direction, a.*degree, fixMultiplicity);
}

nk_surface* trimmedCopy(const nk_surface* srf, Direction direction, double a, double b) {
    if (!nk::hasNodes(srf)) return nullptr;
    nk::Owned<nk_surface> copy(nk_srf_copy(srf));
    openPeriodic(copy.get(), direction);
    nk::Rect range = nk::domainOf(*srf);
    // The bounds may come in either order. The other direction keeps its full domain.
    range[direction] = {std::min(a, b), std::max(a, b)};
    const double lower[] = {range.u.lo, range.v.lo};
    const double upper[] = {range.u.hi, range.v.hi};
    return nk_srf_sub_trim(lower, upper, copy.get()) ? copy.release() : nullptr;
}

}  // namespace quillory

void MS_periodic_convert_to_open_U(nk_surface* srf) { openPeriodic(srf, Direction::U); }
void MS_periodic_convert_to_open_V(nk_surface* srf) { openPeriodic(srf, Direction::V); }

// The record stays where it is, so `*srf` is not reassigned here, whereas MS_trim_end_spans
// replaces it.
void MS_raise_degree_U(nk_surface** srf, int degree, int fix_multiplicity) {
    raiseDegree(srf ? *srf : nullptr, Direction::U, degree, fix_multiplicity);
}
void MS_raise_degree_V(nk_surface** srf, int degree, int fix_multiplicity) {
    raiseDegree(srf ? *srf : nullptr, Direction::V, degree, fix_multiplicity);
}

nk_surface* MS_trim_U(const nk_surface* srf, double a, double b) { return trimmedCopy(srf, Direction::U, a, b); }
nk_surface* MS_trim_V(const nk_surface* srf, double a, double b) { return trimmedCopy(srf, Direction::V, a, b); }

void MS_trim_end_spans(nk_surface** srf, int n, int end) {
    const Direction direction = end & bothEnds(Direction::U) ? Direction::U : Direction::V;
    const nk::Axis& axis = nk::axisOf(direction);
    // Removing as many spans as there are would leave nothing, so such a request is ignored.
    if (!srf || !nk::hasNodes(*srf) || n == 0 || n >= (*srf)->*axis.spans) return;
    // With simple knots 0 to 5, removing 2 spans keeps 2 to 5 at the start flag and 0 to 3 at the
    // end flag. Flags for both ends at once match neither test and change nothing.
    nk::Interval kept = nk::domainOf(**srf)[direction];
    if (end == startFlag(direction))
        kept.lo = *(nk::advance((*srf)->first, axis.next, n)->*axis.knot);
    else if (end == endFlag(direction))
        kept.hi = *(nk::advance((*srf)->last, axis.prev, n)->*axis.knot);
    else
        return;
    // The old surface is deleted once its replacement exists, so a failed trim leaves the caller's
    // surface intact.
    if (nk_surface* trimmed = trimmedCopy(*srf, direction, kept.lo, kept.hi)) {
        nk_db_srf(srf);
        *srf = trimmed;
    }
}

nk_snode* startu_node(const nk_snode* node) { return outermost(node, &nk_snode::prevU); }
nk_snode* startv_node(const nk_snode* node) { return outermost(node, &nk_snode::prevV); }
nk_snode* endu_node(const nk_snode* node) { return outermost(node, &nk_snode::nextU); }
nk_snode* endv_node(const nk_snode* node) { return outermost(node, &nk_snode::nextV); }
nk_cnode* startt_node(const nk_cnode* node) { return outermost(node, &nk_cnode::prev); }
nk_cnode* endt_node(const nk_cnode* node) { return outermost(node, &nk_cnode::next); }
