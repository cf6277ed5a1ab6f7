/*
 * Follows a loop of edges through regular vertices and succeeds only when it returns to its start.
 */
#include <quillory/TopoMeshEdgeChain.h>

namespace skVek {

using skGeom::TopoMeshEdge;

TopoMeshEdge nextEdgeInChain(const TopoMeshEdge& edge, bool forward) {
    if (!edge) return {};
    const TopoMeshEdge across = (forward ? edge.next() : edge.prev()).twin();
    if (!across) return {};
    return forward ? across.next() : across.prev();
}

bool buildTopoMeshEdgeChain(const TopoMeshEdge& start, bool forward, std::list<TopoMeshEdge>& chain) {
    if (!start) return false;
    const bool border = start.vertex().onBoundary() && start.endVertex().onBoundary();
    for (TopoMeshEdge edge = start;;) {
        const skGeom::TopoMeshVertex crossed = forward ? edge.endVertex() : edge.vertex();
        // A chain stays wholly on the border or wholly inside; the first irregular vertex ends it.
        if (crossed.valence() != (border ? 2 : 4) || crossed.onBoundary() != border) return false;
        const TopoMeshEdge next = nextEdgeInChain(edge, forward);
        if (!next) return false;
        // The start is never inserted by this function, and on failure the edges already found
        // stay in `chain`.
        if (next == start) return edge != start;
        chain.insert(forward ? chain.end() : chain.begin(), next);
        edge = next;
    }
}

}  // namespace skVek
