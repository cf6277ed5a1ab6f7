/*
 * Answers questions about a mesh by walking the links between its half-edges, without changing it.
 * Turning about a vertex alternates a step within a face with a hop to the twin. Both the ordered
 * list of a vertex's edges and the walk along the border are made of such turns.
 */
#include <strata/TopoMeshHandles.h>
#include <strata/TopoMeshIterators.h>

#include <algorithm>

namespace skGeom {

int TopoMeshVertex::valence() const {
    int count = 0;
    for (TopoMeshEdge leaving = edge(); leaving; leaving = leaving.nextAtVertex()) ++count;
    return count;
}

bool TopoMeshVertex::onBoundary() const {
    for (TopoMeshEdge leaving : edges()) {
        if (leaving.onBoundary()) return true;
    }
    return false;
}

skLinear::Point TopoMeshEdge::midpoint() const { return combine(vertex().point(), endVertex().point()); }

TopoMeshEdge TopoMeshEdge::nextEdge() const {
    if (const TopoMeshEdge following = nextInFace()) return following;
    const TopoMeshFace nextFace = face().nextFace();
    return nextFace ? nextFace.edge() : TopoMeshEdge();
}

int TopoMeshFace::numVertices() const {
    int count = 0;
    for (TopoMeshEdge side = edge(); side; side = side.nextInFace()) ++count;
    return count;
}

TopoMeshEdgeVertexIterator::TopoMeshEdgeVertexIterator(TopoMeshVertex vertex, bool ordered) {
    if (!ordered) {
        for (TopoMeshEdge leaving : vertex.edges()) mEdges.push_back(leaving);
        return;
    }
    const auto appendFan = [this](TopoMeshEdge start) {
        TopoMeshEdge leaving = start;
        do {
            mEdges.push_back(leaving);
            leaving = leaving.prev().twin();
        } while (leaving && leaving != start);
    };
    // Open fans go first, each from its border edge. Started in the middle, the turn would miss
    // the edges before it. Closed fans may start anywhere and follow below.
    for (TopoMeshEdge leaving : vertex.edges()) {
        if (leaving.onBoundary()) appendFan(leaving);
    }
    const std::size_t valence = vertex.valence();
    for (TopoMeshEdge leaving = vertex.edge(); mEdges.size() < valence; leaving = leaving.nextAtVertex()) {
        if (std::find(mEdges.begin(), mEdges.end(), leaving) == mEdges.end()) appendFan(leaving);
    }
}

// mEdge must start on the border. Around an inner vertex every leaving edge has a twin, and the
// loop would not end.
TopoMeshEdge TopoMeshBoundaryIterator::nextEdge() {
    mEdge = mEdge.next();
    while (mEdge.twin()) mEdge = mEdge.twin().next();
    return mEdge;
}

TopoMeshEdge TopoMeshBoundaryIterator::prevEdge() {
    mEdge = mEdge.prev();
    while (mEdge.twin()) mEdge = mEdge.twin().prev();
    return mEdge;
}

}  // namespace skGeom
