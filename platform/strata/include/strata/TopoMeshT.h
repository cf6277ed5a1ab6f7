#pragma once

#include <strata/TopoMesh.h>
#include <strata/TopoMeshAlloc.h>

namespace skGeom {

/// A topology mesh whose elements carry payloads. Argument-dependent lookup must find `writeTopoMeshEntPF` and
/// `readTopoMeshEntPF` for each payload, and `getPacketTypeName` for the mesh.
template <class VertexPayload, class EdgePayload, class FacePayload, std::size_t BlockBytes = 65536,
          template <class, class, class, std::size_t> class Allocator = TopoMeshAllocatorT>
class TopoMeshT : public TopoMesh {
    struct Vertex : TopoVertexRecord, VertexPayload {};
    struct Edge : TopoEdgeRecord, EdgePayload {};
    struct Face : TopoFaceRecord, FacePayload {};

public:
    TopoMeshT() : TopoMesh(std::make_unique<Allocator<Vertex, Edge, Face, BlockBytes>>()) {}

    /// The payload of an element, which must belong to a mesh of this very type.
    static VertexPayload& payload(TopoMeshVertex vertex) { return static_cast<Vertex&>(*vertex.record()); }
    static EdgePayload& payload(TopoMeshEdge edge) { return static_cast<Edge&>(*edge.record()); }
    static FacePayload& payload(TopoMeshFace face) { return static_cast<Face&>(*face.record()); }

    std::string_view getPacketType() const override { return getPacketTypeName(*this); }
    void onWriteVertexPF(TopoMeshVertex v, PFWriteContext& out) const override { writeTopoMeshEntPF(payload(v), out); }
    void onReadVertexPF(TopoMeshVertex v, PFReadContext& in) override { readTopoMeshEntPF(payload(v), in); }
    void onWriteEdgePF(TopoMeshEdge e, PFWriteContext& out) const override { writeTopoMeshEntPF(payload(e), out); }
    void onReadEdgePF(TopoMeshEdge e, PFReadContext& in) override { readTopoMeshEntPF(payload(e), in); }
    void onWriteFacePF(TopoMeshFace f, PFWriteContext& out) const override { writeTopoMeshEntPF(payload(f), out); }
    void onReadFacePF(TopoMeshFace f, PFReadContext& in) override { readTopoMeshEntPF(payload(f), in); }
};

}  // namespace skGeom
