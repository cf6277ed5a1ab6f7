#pragma once

#include <plinth/Reference.h>
#include <strata/TopoMeshHandles.h>

#include <memory>
#include <span>
#include <string_view>

namespace skGeom {

class PFReadContext;
class PFWriteContext;
class TopoMeshAlloc;

/// A half-edge polygon mesh with stable handles. Only half-edges of faces exist, and twins are made explicitly, so it
/// can hold slits and vertices of several fans. Vertices and faces are listed in the order of their creation. An edit
/// costs no more than the valences of the vertices it touches and keeps every handle that it does not delete.
class STRATA_EXPORT TopoMesh : public sk::ReferenceCount {
public:
    /// One side of a face for setLoop: its start, and the face's half-edge to keep for it (null for a new one).
    struct Side {
        TopoMeshVertex vertex;
        TopoMeshEdge edge;
    };

    TopoMesh();
    TopoMesh(const TopoMesh&) = delete;
    TopoMesh& operator=(const TopoMesh&) = delete;
    ~TopoMesh() override;

    int numVertices() const { return mVertices.count; }
    /// The number of half-edges.
    int numEdges() const { return mNumEdges; }
    int numFaces() const { return mFaces.count; }

    TopoMeshVertex firstVertex() const { return TopoMeshVertex(mVertices.first); }
    TopoMeshEdge firstEdge() const { return mFaces.first ? firstFace().edge() : TopoMeshEdge(); }
    TopoMeshFace firstFace() const { return TopoMeshFace(mFaces.first); }
    auto vertices() const { return TopoMeshRange<TopoMeshVertex, &TopoMeshVertex::nextVertex>(firstVertex()); }
    auto edges() const { return TopoMeshRange<TopoMeshEdge, &TopoMeshEdge::nextEdge>(firstEdge()); }
    auto faces() const { return TopoMeshRange<TopoMeshFace, &TopoMeshFace::nextFace>(firstFace()); }

    /// The half-edge from `a` to `b`, failing that the one from `b` to `a`, failing that null.
    TopoMeshEdge findEdge(TopoMeshVertex a, TopoMeshVertex b) const;

    TopoMeshVertex allocVertex(const skLinear::Point& point);
    /// Adds a face without twins whose first half-edge starts at the first vertex. Null for an empty list.
    TopoMeshFace allocFace(std::span<const TopoMeshVertex> vertices);
    TopoMeshFace allocQuad(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c, TopoMeshVertex d);
    void setPoint(TopoMeshVertex vertex, const skLinear::Point& point) { vertex.record()->point = point; }

    /// Gives a face a new, non-empty loop without twins. Its half-edges that `sides` does not name are deleted.
    void setLoop(TopoMeshFace face, std::span<const Side> sides);
    /// Makes twins of two half-edges that run between the same vertices in opposite senses. Former twins become free.
    void mergeVertices(TopoMeshEdge a, TopoMeshEdge b);
    /// Joins a half-edge with the newest free one that runs the other way between its vertices, if there is one.
    void findTwin(TopoMeshEdge edge);
    /// Parts a half-edge from its twin, if it has one. They keep their vertices.
    void splitEdge(TopoMeshEdge edge);

    /// Deletes a face with its half-edges. Its vertices stay.
    void deleteFace(TopoMeshFace face);
    /// Deletes a vertex with the faces around it.
    void deleteVertex(TopoMeshVertex vertex);

    /// Names the payloads that the elements carry, in packet files and at run time.
    virtual std::string_view getPacketType() const;
    /// Appends the mesh to a packet: order, first half-edges, twins and payloads.
    virtual void onWritePF(PFWriteContext& context) const;
    /// Replaces the content by a packet's. A damaged packet, or one of another type, leaves it empty and gives false.
    virtual bool onReadPF(PFReadContext& context);
    virtual void onWriteVertexPF(TopoMeshVertex, PFWriteContext&) const {}
    virtual void onReadVertexPF(TopoMeshVertex, PFReadContext&) {}
    virtual void onWriteEdgePF(TopoMeshEdge, PFWriteContext&) const {}
    virtual void onReadEdgePF(TopoMeshEdge, PFReadContext&) {}
    virtual void onWriteFacePF(TopoMeshFace, PFWriteContext&) const {}
    virtual void onReadFacePF(TopoMeshFace, PFReadContext&) {}

protected:
    explicit TopoMesh(std::unique_ptr<TopoMeshAlloc> allocator);

private:
    template <class Record>
    struct List {
        Record* first = nullptr;
        Record* last = nullptr;
        int count = 0;

        void append(Record* record);
        void remove(Record* record);
    };

    void appendSide(TopoFaceRecord* face, TopoEdgeRecord* edge, TopoVertexRecord* origin);
    void unhook(TopoEdgeRecord* edge);

    std::unique_ptr<TopoMeshAlloc> mAllocator;
    List<TopoVertexRecord> mVertices;
    List<TopoFaceRecord> mFaces;
    int mNumEdges = 0;
};

/// Pairs each half-edge that has no twin with a free one running the other way between the same vertices.
STRATA_EXPORT void meshTwin(TopoMesh& mesh);

}  // namespace skGeom
