/*
 * Defines the packet that a control cage mesh stores with its vertices, edges and faces, and
 * answers questions about creases from it. The read functions must take integers in the order in
 * which the write functions put them. The two twins of an edge have separate records, so crease
 * queries look at both.
 */
#include <defn/SubdivTopo.h>
#include <strata/TopoMeshPacket.h>

namespace skVom {
namespace subdivTopo {
namespace {

constexpr std::string_view kPacketType = "SubdivControlCageMesh";
constexpr int kPrimaryBit = 1;
constexpr int kCreasedBit = 2;

}  // namespace

bool isControlCageMesh(const skGeom::TopoMesh& mesh) { return mesh.getPacketType() == kPacketType; }

std::vector<skGeom::TopoMeshEdge> getCreases(const skGeom::TopoMesh& mesh) {
    std::vector<skGeom::TopoMeshEdge> creases;
    if (!isControlCageMesh(mesh)) return creases;
    for (skGeom::TopoMeshEdge edge : mesh.edges()) {
        // With both twins creased only the preferred one is listed, which gives one entry as long
        // as just one of them is primary. If the twin is missing or not creased, the edge stands
        // for itself.
        const bool standsForEdge = !isCreased(edge.twin()) || getPreferredEdge(edge.twin()) == edge;
        if (isCreased(edge) && standsForEdge) creases.push_back(edge);
    }
    return creases;
}

std::string_view getPacketTypeName(const Mesh&) { return kPacketType; }

void writeTopoMeshEntPF(const VertexPayload& payload, skGeom::PFWriteContext& context) { context.writeInt(payload.id); }

void writeTopoMeshEntPF(const EdgePayload& payload, skGeom::PFWriteContext& context) {
    context.writeInt(payload.id);
    // Both flags share one integer: creased alone gives 2, primary and creased give 3.
    context.writeInt((payload.primary ? kPrimaryBit : 0) | (payload.creased ? kCreasedBit : 0));
}

void writeTopoMeshEntPF(const FacePayload& payload, skGeom::PFWriteContext& context) { context.writeInt(payload.id); }

void readTopoMeshEntPF(VertexPayload& payload, skGeom::PFReadContext& context) { payload.id = context.readInt(); }

void readTopoMeshEntPF(EdgePayload& payload, skGeom::PFReadContext& context) {
    payload.id = context.readInt();
    const int flags = context.readInt();
    payload.primary = (flags & kPrimaryBit) != 0;
    payload.creased = (flags & kCreasedBit) != 0;
}

void readTopoMeshEntPF(FacePayload& payload, skGeom::PFReadContext& context) { payload.id = context.readInt(); }

}  // namespace subdivTopo

bool isCreased(skGeom::TopoMeshEdge edge) { return edge && subdivTopo::edgeRecord(edge).creased; }

skGeom::TopoMeshEdge getPreferredEdge(skGeom::TopoMeshEdge edge) {
    // A null edge or one without a twin comes back unchanged, so a result that is not primary is
    // possible.
    if (!edge || !edge.twin() || subdivTopo::edgeRecord(edge).primary) return edge;
    return edge.twin();
}

}  // namespace skVom
