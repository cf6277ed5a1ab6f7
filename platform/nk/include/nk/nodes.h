#pragma once

// Walking the nodes of a record, in whichever direction.

#include <nk/Vec.h>
#include <nk/records.h>

namespace nk {

/// The fields of a surface and its nodes that belong to one direction: `node->*axis.next`, `surface->*axis.degree`.
struct Axis {
    nk_snode* nk_snode::*next;
    nk_snode* nk_snode::*prev;
    nk_snode* nk_snode::*nextAcross;
    nk_snode* nk_snode::*prevAcross;
    double* nk_snode::*knot;
    double* nk_snode::*knotAcross;
    int nk_surface::*degree;
    int nk_surface::*spans;
    int nk_surface::*form;
    int nk_surface::*pole;
};

inline constexpr Axis kAxisU{&nk_snode::nextU,   &nk_snode::prevU,  &nk_snode::nextV,     &nk_snode::prevV,
                             &nk_snode::u,       &nk_snode::v,      &nk_surface::degreeU, &nk_surface::spansU,
                             &nk_surface::formU, &nk_surface::poleU};
inline constexpr Axis kAxisV{&nk_snode::nextV,   &nk_snode::prevV,  &nk_snode::nextU,     &nk_snode::prevU,
                             &nk_snode::v,       &nk_snode::u,      &nk_surface::degreeV, &nk_surface::spansV,
                             &nk_surface::formV, &nk_surface::poleV};

constexpr const Axis& axisOf(Direction direction) { return direction == Direction::U ? kAxisU : kAxisV; }

/// The node `steps` links on; null when the chain ends before.
template <class Node>
Node* advance(Node* node, Node* Node::*link, int steps) {
    for (; node && steps > 0; --steps) node = node->*link;
    return node;
}

/// The last node along `link`; null for null.
template <class Node>
Node* chainEnd(Node* node, Node* Node::*link) {
    while (node && node->*link) node = node->*link;
    return node;
}

inline nk_cnode* headOf(const nk_spline& spline) { return chainEnd(spline.first, &nk_cnode::prev); }
inline nk_cnode* tailOf(const nk_spline& spline) { return chainEnd(spline.last, &nk_cnode::next); }
inline nk_snode* headOf(const nk_surface& surface) {
    return chainEnd(chainEnd(surface.first, &nk_snode::prevU), &nk_snode::prevV);
}

inline bool hasNodes(const nk_spline* spline) {
    return spline && spline->first && spline->last && spline->first->knot && spline->last->knot;
}
inline bool hasNodes(const nk_surface* surface) { return surface && surface->first && surface->last; }

/// These need `hasNodes`.
inline Interval domainOf(const nk_spline& spline) { return {*spline.first->knot, *spline.last->knot}; }
inline Rect domainOf(const nk_surface& surface) {
    return {{*surface.first->u, *surface.last->u}, {*surface.first->v, *surface.last->v}};
}

/// The surface's rational flag, whichever direction carries it.
inline int rationalityOf(const nk_surface& surface) { return surface.ratU ? surface.ratU : surface.ratV; }

/// The doubles that a control point of this dimension is allocated with.
constexpr int cvCapacity(int dim) { return std::max(4, dim + 1); }

/// Calls `visit(double* cv)` for every control point in order; on a surface u runs fastest.
template <class Visit>
void forEachCv(const nk_spline& spline, Visit&& visit) {
    for (nk_cnode* node = spline.first; node; node = node->next)
        if (node->cv) visit(node->cv);
}
template <class Visit>
void forEachCv(const nk_surface& surface, Visit&& visit) {
    for (nk_snode* row = surface.first; row; row = row->nextV)
        for (nk_snode* node = row; node; node = node->nextU)
            if (node->cv) visit(node->cv);
}

}  // namespace nk
