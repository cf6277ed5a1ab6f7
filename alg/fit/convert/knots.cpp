/*
 * Copies knots between kernel records and plain vectors. The records leave out the outermost knot
 * at each end, so a vector has two more entries than the chain; reading makes these up and writing
 * ignores them. Each transfer first gathers pointers to the stored knots, which then serve for
 * reading or for writing in place. The functions return 1 on success and 0 for a null record, a
 * short chain or a vector of the wrong size.
 */
#include <quillory/nk_converters.h>

#include <nk/knots.h>
#include <nk/nodes.h>

#include <vector>

namespace {

using KnotSlots = std::vector<double*>;

/// The storage of `count` consecutive knots; empty when the chain has fewer.
template <class Node>
KnotSlots knotSlots(Node* node, Node* Node::*next, double* Node::*knot, int count) {
    KnotSlots slots;
    for (; std::ssize(slots) < count; node = node->*next) {
        if (!node || !(node->*knot)) return {};
        slots.push_back(node->*knot);
    }
    return slots;
}

nk::Direction directionOf(int isU) { return isU ? nk::Direction::U : nk::Direction::V; }

KnotSlots knotSlots(const nk_spline& spline) {
    // A cubic with 4 spans has 4 + 6 - 1 = 9 stored knots and so needs a vector of 11.
    return knotSlots(nk::headOf(spline), &nk_cnode::next, &nk_cnode::knot, spline.spans + 2 * spline.degree - 1);
}

KnotSlots knotSlots(const nk_surface& surface, int isU) {
    const nk::Axis& axis = nk::axisOf(directionOf(isU));
    return knotSlots(nk::headOf(surface), axis.next, axis.knot, surface.*axis.spans + 2 * (surface.*axis.degree) - 1);
}

int readKnots(const KnotSlots& slots, int form, DoubleVec* knots) {
    const int count = static_cast<int>(slots.size());
    if (!knots || count == 0 || knots->length() < count + 2) return 0;
    for (int i = 0; i < count; ++i) (*knots)[i + 1] = *slots[i];
    // A periodic form puts the end knots 1 beyond their neighbours; otherwise they repeat them.
    // Entries past count + 1 in a longer vector stay as they are.
    const double overhang = form == NK_PERIODIC ? 1 : 0;
    (*knots)[0] = *slots.front() - overhang;
    (*knots)[count + 1] = *slots.back() + overhang;
    return 1;
}

bool fits(const DoubleVec& knots, const KnotSlots& slots) {
    return !slots.empty() && knots.length() == std::ssize(slots) + 2;
}

void writeKnots(const DoubleVec& knots, const KnotSlots& slots) {
    for (int i = 0; i < std::ssize(slots); ++i) *slots[i] = knots[i + 1];
}

}  // namespace

int MC_nk_knots_to_dv(const nk_spline* spline, DoubleVec* knots) {
    return spline && readKnots(knotSlots(*spline), spline->form, knots);
}

int MS_nk_knots_to_dv_one(const nk_surface* surface, int direction, DoubleVec* knots) {
    return surface && readKnots(knotSlots(*surface, direction), direction ? surface->formU : surface->formV, knots);
}

int MS_nk_knots_to_dv(const nk_surface* surface, DoubleVec* uKnots, DoubleVec* vKnots) {
    return MS_nk_knots_to_dv_one(surface, 1, uKnots) && MS_nk_knots_to_dv_one(surface, 0, vKnots);
}

// Equal knots share their storage, so the writers part them first and join those that are equal afterwards.

int MC_nk_dv_to_knots(const DoubleVec& knots, nk_spline* spline) {
    if (!spline || !fits(knots, knotSlots(*spline))) return 0;
    nk::separateKnots(*spline);
    // The slots are gathered anew because parting gives equal knots storage of their own. Through
    // one shared slot, writing 0.3 and then 0.4 would leave both knots at 0.4.
    writeKnots(knots, knotSlots(*spline));
    nk::joinKnots(*spline);
    return 1;
}

int MS_nk_dv_to_knots_one(const DoubleVec& knots, int direction, nk_surface* surface) {
    if (!surface || !fits(knots, knotSlots(*surface, direction))) return 0;
    nk::separateKnots(*surface, directionOf(direction));
    writeKnots(knots, knotSlots(*surface, direction));
    nk::joinKnots(*surface, directionOf(direction));
    return 1;
}

// U is written before V is checked, so the U knots have already changed when V is refused.
int MS_nk_dv_to_knots(const DoubleVec& uKnots, const DoubleVec& vKnots, nk_surface* surface) {
    return MS_nk_dv_to_knots_one(uKnots, 1, surface) && MS_nk_dv_to_knots_one(vKnots, 0, surface);
}
