/*
 * Walks the linked nodes of kernel records and reports the first broken invariant as a message, or
 * null when there is none. One line checker serves splines and both directions of a surface grid;
 * surfaces add the checks that tie their lines together, and curves add those of their ring of
 * splines. The public functions merely turn the message into a test result.
 */
#include "NurbsValidator.h"

#include <nk/flatten.h>
#include <nk/nk.h>

using namespace nk;

namespace fixtures {
namespace {

/// What is wrong, or null.
using Fault = const char*;

// The member pointers choose which links and knots to follow, so the same code can walk a spline,
// or a grid along u or v. `width` is the number of coordinates that the overlap test compares,
// with one more for the weight of a rational shape.
template <class Node>
struct Line {
    Node* Node::*next;
    Node* Node::*prev;
    double* Node::*knot;
    int dim, width, degree, spans;
    bool periodic;

    /// Checks the line that starts at `head`; `hasCvs` says whether it lies among the control points.
    Fault check(Node* head, bool hasCvs) const {
        std::vector<Node*> nodes;
        for (Node* node = head; node; node = node->*next) {
            Node* before = nodes.empty() ? nullptr : nodes.back();
            if (node->*prev != before) return "links are not mutual";
            if (!(node->*knot)) return "a node has no knot";
            // Written as a negated `<=` so that a NaN knot fails too.
            if (before && !(*(before->*knot) <= *(node->*knot))) return "knots decrease";
            // Equal knots must be one shared number, not two numbers of the same value; the
            // pointers themselves are compared.
            if (before && *(before->*knot) == *(node->*knot) && before->*knot != node->*knot)
                return "equal knots are not joined";
            // The first degree - 1 nodes carry knots alone. For a cubic, nodes 0 and 1 are bare
            // and control points start at node 2.
            if ((node->cv != nullptr) != (hasCvs && std::ssize(nodes) >= degree - 1))
                return "the wrong nodes have control points";
            // The sum of squares is not finite if one of the coordinates is NaN or infinite, so
            // one test covers them all.
            if (node->cv && !std::isfinite(nk_v_dot(node->cv, node->cv, cvCapacity(dim))))
                return "a control point is not finite";
            nodes.push_back(node);
        }
        // A cubic with 4 spans has 4 + 6 - 1 = 9 nodes, 7 of them with control points. This must
        // come before the overlap test, which indexes the nodes by that count.
        if (std::ssize(nodes) != spans + 2 * degree - 1) return "the node count does not fit the degree and the spans";
        // The first `degree` control points must recur `spans` nodes later: for the cubic with 4
        // spans, nodes 2, 3 and 4 match 6, 7 and 8.
        for (int i = degree - 1; periodic && hasCvs && i < 2 * degree - 1; ++i)
            if (!nk_q_dist(nodes[i]->cv, nodes[i + spans]->cv, 1e-9, width)) return "the periodic overlap differs";
        return nullptr;
    }
};

// The form alone does not decide, since a shape marked periodic may have knots that are not, and
// then there is no overlap to compare.
bool isTrulyPeriodic(int form, const Basis& basis) {
    return form == NK_PERIODIC && basis.valid() && basis.isPeriodic();
}

Fault faultOf(const nk_spline* spline) {
    if (!spline || spline->id != NK_ID_SPLINE || !spline->first) return "no spline, or no nodes";
    const Line<nk_cnode> line{&nk_cnode::next,
                              &nk_cnode::prev,
                              &nk_cnode::knot,
                              spline->dim,
                              spline->dim + (spline->rat != 0),
                              spline->degree,
                              spline->spans,
                              isTrulyPeriodic(spline->form, basisOf(spline))};
    nk_cnode* head = headOf(*spline);
    if (Fault fault = line.check(head, true)) return fault;
    // `first` and `last` bound the domain, not the chain. In the cubic with 4 spans they are nodes
    // 2 and 6 of 0 to 8.
    if (advance(head, line.next, spline->degree - 1) != spline->first) return "first is misplaced";
    if (advance(spline->first, line.next, spline->spans) != spline->last) return "last is misplaced";
    if (spline->current && chainEnd(spline->current, line.prev) != head) return "current is not in the chain";
    return nullptr;
}

Fault faultAlong(const nk_surface& surface, Direction direction) {
    const Axis& axis = axisOf(direction);
    const Line<nk_snode> line{axis.next,
                              axis.prev,
                              axis.knot,
                              surface.dim,
                              surface.dim + (rationalityOf(surface) != 0),
                              surface.*axis.degree,
                              surface.*axis.spans,
                              isTrulyPeriodic(surface.*axis.form, basisOf(&surface, direction))};
    // Whole lines at the start of the grid are bare as well, one fewer than the degree across. For
    // degree 3 the counter goes 2, 1, 0, so control points are expected from the third line on.
    int bareLines = surface.*axisOf(other(direction)).degree - 1;
    for (nk_snode* head = headOf(surface); head; head = head->*axis.nextAcross) {
        if (Fault fault = line.check(head, bareLines-- <= 0)) return fault;
        for (nk_snode* node = head; node; node = node->*axis.next) {
            if (node->*axis.knotAcross != head->*axis.knotAcross) return "a grid line does not share its knot";
            // Going one step in u and then in v must reach the same node as v and then u.
            if (node->nextU && node->nextV && node->nextU->nextV != node->nextV->nextU) return "the links form no grid";
        }
    }
    return nullptr;
}

Fault faultOf(const nk_surface* surface) {
    if (!surface || surface->id != NK_ID_SURFACE || !surface->first) return "no surface, or no nodes";
    // Each pass measures the length of lines in its own direction, so both are needed to prove the
    // size of the grid.
    for (const Direction direction : {Direction::U, Direction::V})
        if (Fault fault = faultAlong(*surface, direction)) return fault;
    const auto diagonal = [](nk_snode* node, int u, int v) {
        return advance(advance(node, kAxisU.next, u), kAxisV.next, v);
    };
    nk_snode* head = headOf(*surface);
    if (diagonal(head, surface->degreeU - 1, surface->degreeV - 1) != surface->first) return "first is misplaced";
    if (diagonal(surface->first, surface->spansU, surface->spansV) != surface->last) return "last is misplaced";
    // `current` is optional; if set, walking back in u and then in v must end at the head.
    if (surface->current && chainEnd(chainEnd(surface->current, kAxisU.prev), kAxisV.prev) != head)
        return "current is not in the grid";
    return nullptr;
}

Fault faultOf(const nk_curve* curve) {
    if (!curve || curve->id != NK_ID_CURVE) return "no curve";
    if (curve->count != ringSize(curve->first)) return "the spline count is wrong";
    for (const nk_spline* spline : ring(curve->first)) {
        // A lone spline may have null links, so these are tested from two splines on.
        if (curve->count > 1 && (!spline->next || spline->next->prev != spline)) return "the splines form no ring";
        if (spline->dim != curve->dim) return "dimensions differ";
        if (Fault fault = faultOf(spline)) return fault;
    }
    return nullptr;
}

testing::AssertionResult verdict(Fault fault) {
    return fault ? testing::AssertionFailure() << fault : testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult isValid(const nk_spline* spline) { return verdict(faultOf(spline)); }
testing::AssertionResult isValid(const nk_surface* surface) { return verdict(faultOf(surface)); }
testing::AssertionResult isValid(const nk_curve* curve) { return verdict(faultOf(curve)); }

}  // namespace fixtures
