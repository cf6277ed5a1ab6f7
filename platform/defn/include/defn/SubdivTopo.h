#pragma once

#include <defn/export.h>
#include <strata/TopoMeshT.h>

#include <cstdint>
#include <vector>

struct nk_surface;

namespace skVom {

/// The topology mesh of a control cage and what its elements carry. Every id is -1 until it is assigned.
namespace subdivTopo {

struct VertexPayload {
    int id = -1;
};

struct EdgePayload {
    int id = -1;
    /// Set on the one half-edge that stands for its edge.
    bool primary = false;
    bool creased = false;
};

struct PatchEntry {
    /// Not owned; may be null.
    nk_surface* surface = nullptr;
    /// The host's own words, zeroed whenever patches are stored.
    std::uint64_t hostData[2] = {};
};

struct FacePayload {
    int id = -1;
    /// The limit-surface patches: one for a quadrilateral, else one for each corner in loop order.
    /// They do not go into packets.
    std::vector<PatchEntry> patches;
};

using Mesh = skGeom::TopoMeshT<VertexPayload, EdgePayload, FacePayload, 65536, skGeom::TopoMeshAllocatorT>;

/// The payloads of elements of a control-cage mesh. The handle must not be null.
inline VertexPayload& vertexRecord(skGeom::TopoMeshVertex vertex) { return Mesh::payload(vertex); }
inline EdgePayload& edgeRecord(skGeom::TopoMeshEdge edge) { return Mesh::payload(edge); }
inline FacePayload& faceRecord(skGeom::TopoMeshFace face) { return Mesh::payload(face); }

/// Whether the elements of `mesh` carry the payloads above.
DEFN_EXPORT bool isControlCageMesh(const skGeom::TopoMesh& mesh);
/// One half-edge of every creased edge; none for a mesh of another type.
DEFN_EXPORT std::vector<skGeom::TopoMeshEdge> getCreases(const skGeom::TopoMesh& mesh);

DEFN_EXPORT std::string_view getPacketTypeName(const Mesh& mesh);
DEFN_EXPORT void writeTopoMeshEntPF(const VertexPayload& payload, skGeom::PFWriteContext& context);
DEFN_EXPORT void writeTopoMeshEntPF(const EdgePayload& payload, skGeom::PFWriteContext& context);
DEFN_EXPORT void writeTopoMeshEntPF(const FacePayload& payload, skGeom::PFWriteContext& context);
DEFN_EXPORT void readTopoMeshEntPF(VertexPayload& payload, skGeom::PFReadContext& context);
DEFN_EXPORT void readTopoMeshEntPF(EdgePayload& payload, skGeom::PFReadContext& context);
DEFN_EXPORT void readTopoMeshEntPF(FacePayload& payload, skGeom::PFReadContext& context);

}  // namespace subdivTopo

/// The crease flag of a cage edge; false for a null handle.
DEFN_EXPORT bool isCreased(skGeom::TopoMeshEdge edge);
/// Of a cage half-edge and its twin, the one that stands for their edge; null for a null handle.
DEFN_EXPORT skGeom::TopoMeshEdge getPreferredEdge(skGeom::TopoMeshEdge edge);

}  // namespace skVom
