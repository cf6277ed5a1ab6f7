/*
 * Finds, counts and edits the nodes, control points and knots of a kernel surface. Nodes form a
 * grid linked in u and v, and the walkers follow one link to the end of a row or column. Where a
 * direction is passed as a number, 0 means u and anything else means v.
 */
#include <defn/surface_utils.h>
#include <nk/nk.h>

#include "nurbs/add_one_knot.h"

using nk::Direction;

namespace {

Direction directionOf(int direction) { return direction == 0 ? Direction::U : Direction::V; }

}  // namespace

nk_surface* MS_copy(const nk_surface* surface) { return nk_srf_copy(surface); }

nk_snode* MS_node_first(const nk_surface* surface) { return surface ? nk::headOf(*surface) : nullptr; }

nk_snode* MS_node_u_first(nk_snode* node) { return nk::chainEnd(node, &nk_snode::prevU); }

nk_snode* MS_node_u_last(nk_snode* node) { return nk::chainEnd(node, &nk_snode::nextU); }

nk_snode* MS_node_v_first(nk_snode* node) { return nk::chainEnd(node, &nk_snode::prevV); }

nk_snode* MS_node_v_last(nk_snode* node) { return nk::chainEnd(node, &nk_snode::nextV); }

// A direction has degree - 1 more nodes than control points, since there is a node for each knot.
// One cubic span has 1 + 2 * 3 - 1 = 6 nodes and 1 + 3 = 4 control points.
int MS_node_u_count(const nk_surface* surface) { return surface ? surface->spansU + 2 * surface->degreeU - 1 : 0; }

int MS_node_v_count(const nk_surface* surface) { return surface ? surface->spansV + 2 * surface->degreeV - 1 : 0; }

int MS_cv_u_count(const nk_surface* surface) { return surface ? surface->spansU + surface->degreeU : 0; }

int MS_cv_v_count(const nk_surface* surface) { return surface ? surface->spansV + surface->degreeV : 0; }

// Steps i nodes along u from the surface's first node, then j along v; both indices start at 0.
nk_snode* MS_cv_find(const nk_surface* surface, int i, int j) {
    if (!surface || i < 0 || j < 0) return nullptr;
    return nk::advance(nk::advance(surface->first, &nk_snode::nextU, i), &nk_snode::nextV, j);
}

// Spans of zero length between repeated knots are left out, so this can be less than the stored
// span count.
int MS_num_non_vacuous_spans_srf(const nk_surface* surface, int direction) {
    return static_cast<int>(nk::basisOf(surface, directionOf(direction)).nonEmptySpans().size());
}

void MS_knot_pointers_u_join(nk_surface* surface) {
    if (surface) nk::joinKnots(*surface, Direction::U);
}

void MS_knot_pointers_v_join(nk_surface* surface) {
    if (surface) nk::joinKnots(*surface, Direction::V);
}

void MS_knot_pointers_u_separate(nk_surface* surface) {
    if (surface) nk::separateKnots(*surface, Direction::U);
}

void MS_knot_pointers_v_separate(nk_surface* surface) {
    if (surface) nk::separateKnots(*surface, Direction::V);
}

int MS_add_knot(nk_surface* surface, int direction, double t, double* inserted) {
    // The basis and the kernel function must be for the same direction, as the multiplicity read
    // from one decides what is asked of the other. At full multiplicity, equal to the degree,
    // nothing is inserted and the result is 0.
    return addOneKnot(surface, nk::basisOf(surface, directionOf(direction)),
                      direction == 0 ? nk_srf_add_knu : nk_srf_add_knv, t, inserted);
}
