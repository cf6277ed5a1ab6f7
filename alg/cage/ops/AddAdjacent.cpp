/*
 * Widens a selection by its neighbours, on a mesh through half-edges and on spline and surface
 * nodes through their links. Results are added to the caller's set, which keeps what it held and
 * drops repeats. A null element adds nothing.
 */
#include <defn/SubdivTopo.h>
#include <nk/records.h>
#include <quillory/AddAdjacent.h>

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;

namespace {

/// Takes up to `count` steps, and returns whether there was room for all.
template <class Node>
bool stepBack(Node*& node, Node* Node::*link, int count) {
    // `node` is the caller's own pointer and moves even when the steps run out, so callers pass a
    // copy.
    for (; count > 0 && node->*link; --count) node = node->*link;
    return count <= 0;
}

}  // namespace

void addAdjacent(TopoMeshEdge& edge, std::set<TopoMeshFace>& faces) {
    if (!edge) return;
    faces.insert(edge.face());
    // A border edge has no twin, and so only one face.
    if (edge.twin()) faces.insert(edge.twin().face());
}

void addAdjacent(const TopoMeshEdge& edge, std::set<TopoMeshEdge>& edges) {
    if (!edge) return;
    for (const TopoMeshVertex end : {edge.vertex(), edge.endVertex()}) {
        // `leaving.prev()` arrives at `end`. It brings in a border edge that has no half leaving
        // this vertex.
        for (const TopoMeshEdge leaving : end.edges())
            edges.insert({skVom::getPreferredEdge(leaving), skVom::getPreferredEdge(leaving.prev())});
    }
}

// Goes by corners, so faces that touch only at a vertex count too, and `face` itself is added.
void addAdjacent(const TopoMeshFace& face, std::set<TopoMeshFace>& faces) {
    if (!face) return;
    for (const TopoMeshEdge side : face.edges()) addAdjacent(side.vertex(), faces);
}

void addAdjacent(const TopoMeshVertex& vertex, std::set<TopoMeshFace>& faces) {
    if (!vertex) return;
    for (const TopoMeshEdge leaving : vertex.edges()) faces.insert(leaving.face());
}

void addAdjacent(const TopoMeshVertex& vertex, std::set<TopoMeshVertex>& vertices) {
    if (!vertex) return;
    // Takes whole faces, diagonal corners included: four quads around an inner vertex insert 16
    // corners, 9 of them distinct with `vertex` itself.
    for (const TopoMeshEdge leaving : vertex.edges())
        for (const TopoMeshEdge side : leaving.face().edges()) vertices.insert(side.vertex());
}

void addAdjacent(nk_spline* spline, nk_cnode* node, std::set<nk_cnode*>& nodes) {
    if (!spline || !node) return;
    nk_cnode* probe = node;
    // The previous node counts only with `degree` nodes before this one. At degree 3, a node with
    // two before it adds just itself and its next.
    const bool back = stepBack(probe, &nk_cnode::prev, spline->degree);
    for (nk_cnode* neighbour : {back ? node->prev : nullptr, node, node->next})
        if (neighbour) nodes.insert(neighbour);
}

void addAdjacent(nk_surface* surface, nk_snode* node, std::set<nk_snode*>& nodes) {
    if (!surface || !node) return;
    nk_snode* probe = node;
    const bool backInU = stepBack(probe, &nk_snode::prevU, surface->degreeU);
    const bool backInV = stepBack(probe, &nk_snode::prevV, surface->degreeV);
    // Up to 9 nodes. Room is measured once, from `node`, and holds for the columns beside it as
    // well.
    for (nk_snode* column : {backInU ? node->prevU : nullptr, node, node->nextU}) {
        if (!column) continue;
        for (nk_snode* neighbour : {backInV ? column->prevV : nullptr, column, column->nextV})
            if (neighbour) nodes.insert(neighbour);
    }
}

}  // namespace skVek
