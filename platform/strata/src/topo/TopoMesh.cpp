/*
 * Builds and edits a mesh of half-edges whose records come from the allocator. Each side of a face
 * is one record, held in the ring of its face and in the chain of edges leaving its origin, and it
 * may point to a twin that runs the other way. appendSide and unhook keep the chains and the edge
 * count in step. New sides have no twin until mergeVertices links them, directly or through
 * findTwin and meshTwin.
 */
#include <strata/TopoMesh.h>
#include <strata/TopoMeshAlloc.h>
#include <strata/TopoMeshPacket.h>

#include <array>
#include <vector>

namespace skGeom {

template <class Record>
void TopoMesh::List<Record>::append(Record* record) {
    record->before = last;
    (last ? last->after : first) = record;
    last = record;
    ++count;
}

template <class Record>
void TopoMesh::List<Record>::remove(Record* record) {
    (record->before ? record->before->after : first) = record->after;
    (record->after ? record->after->before : last) = record->before;
    --count;
}

TopoMesh::TopoMesh()
    : TopoMesh(std::make_unique<TopoMeshAllocatorT<TopoVertexRecord, TopoEdgeRecord, TopoFaceRecord, 65536>>()) {}

TopoMesh::TopoMesh(std::unique_ptr<TopoMeshAlloc> allocator) : mAllocator(std::move(allocator)) {}

TopoMesh::~TopoMesh() = default;

TopoMeshEdge TopoMesh::findEdge(TopoMeshVertex a, TopoMeshVertex b) const {
    if (!a || !b) return {};
    // An edge from a to b is preferred, but the result may run from b to a.
    for (const auto& [from, to] : {std::pair(a, b), std::pair(b, a)}) {
        for (TopoMeshEdge edge : from.edges()) {
            if (edge.endVertex() == to) return edge;
        }
    }
    return {};
}

TopoMeshVertex TopoMesh::allocVertex(const skLinear::Point& point) {
    TopoVertexRecord* vertex = mAllocator->allocVertex();
    vertex->point = point;
    mVertices.append(vertex);
    return TopoMeshVertex(vertex);
}

TopoMeshFace TopoMesh::allocFace(std::span<const TopoMeshVertex> vertices) {
    if (vertices.empty()) return {};
    TopoFaceRecord* face = mAllocator->allocFace();
    for (TopoMeshVertex vertex : vertices) appendSide(face, mAllocator->allocEdge(), vertex.record());
    mFaces.append(face);
    return TopoMeshFace(face);
}

TopoMeshFace TopoMesh::allocQuad(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c, TopoMeshVertex d) {
    return allocFace(std::array{a, b, c, d});
}

// Sides may bring back edges of this same face. All former edges are unhooked first, which clears
// their origins and twins. appendSide gives the reused ones an origin again, so a null origin
// marks those to release.
void TopoMesh::setLoop(TopoMeshFace face, std::span<const Side> sides) {
    std::vector<TopoEdgeRecord*> former;
    for (TopoMeshEdge edge : face.edges()) former.push_back(edge.record());
    for (TopoEdgeRecord* edge : former) unhook(edge);

    face.record()->edge = nullptr;
    for (const Side& side : sides) {
        appendSide(face.record(), side.edge ? side.edge.record() : mAllocator->allocEdge(), side.vertex.record());
    }
    for (TopoEdgeRecord* edge : former) {
        if (!edge->origin) mAllocator->release(edge);
    }
}

// Only twin links change, not vertices. Both edges leave their former twins first, or those would
// still point at them.
void TopoMesh::mergeVertices(TopoMeshEdge a, TopoMeshEdge b) {
    splitEdge(a);
    splitEdge(b);
    a.record()->twin = b.record();
    b.record()->twin = a.record();
}

void TopoMesh::findTwin(TopoMeshEdge edge) {
    // With triangles 0, 1, 2 and 2, 1, 3, the edge 1 to 2 searches those leaving 2 and pairs with
    // 2 to 1.
    for (TopoMeshEdge back : edge.endVertex().edges()) {
        if (back != edge && !back.twin() && back.endVertex() == edge.vertex()) return mergeVertices(edge, back);
    }
}

void TopoMesh::splitEdge(TopoMeshEdge edge) {
    if (!edge.twin()) return;
    edge.twin().record()->twin = nullptr;
    edge.record()->twin = nullptr;
}

void TopoMesh::deleteFace(TopoMeshFace face) {
    for (TopoMeshEdge following = face.edge(); following;) {
        TopoEdgeRecord* edge = following.record();
        following = following.nextInFace();
        unhook(edge);
        mAllocator->release(edge);
    }
    mFaces.remove(face.record());
    mAllocator->release(face.record());
}

void TopoMesh::deleteVertex(TopoMeshVertex vertex) {
    while (vertex.edge()) deleteFace(vertex.edge().face());
    mVertices.remove(vertex.record());
    mAllocator->release(vertex.record());
}

std::string_view TopoMesh::getPacketType() const { return "TopoMesh"; }

void TopoMesh::onWritePF(PFWriteContext& context) const { writeTopoMeshPF(*this, context); }

bool TopoMesh::onReadPF(PFReadContext& context) { return readTopoMeshPF(*this, context); }

void TopoMesh::appendSide(TopoFaceRecord* face, TopoEdgeRecord* edge, TopoVertexRecord* origin) {
    edge->origin = origin;
    edge->nextLeaving = origin->leaving;
    origin->leaving = edge;

    edge->face = face;
    // The first side forms a ring of one, and a later one goes between the last and the first. A
    // reused edge still holds an old prev, replaced here.
    if (!face->edge) face->edge = edge->prev = edge;
    edge->next = face->edge;
    edge->prev = face->edge->prev;
    edge->prev->next = edge;
    edge->next->prev = edge;
    ++mNumEdges;
}

void TopoMesh::unhook(TopoEdgeRecord* edge) {
    splitEdge(TopoMeshEdge(edge));
    // link is the address of the pointer that leads to the edge, so the head needs no special
    // case. The edge must be in the chain, or the walk runs off its end.
    TopoEdgeRecord** link = &edge->origin->leaving;
    while (*link != edge) link = &(*link)->nextLeaving;
    *link = edge->nextLeaving;
    edge->origin = nullptr;
    --mNumEdges;
}

void meshTwin(TopoMesh& mesh) {
    for (TopoMeshEdge edge : mesh.edges()) {
        if (!edge.twin()) mesh.findTwin(edge);
    }
}

}  // namespace skGeom
