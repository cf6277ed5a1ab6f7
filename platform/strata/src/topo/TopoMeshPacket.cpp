// A packet holds: type name, format number; the vertex count, then each point and payload; the face count, then for
// each face its size, its vertex numbers, its payload, and for each half-edge the number of an earlier twin (or -1)
// and the payload.
#include <strata/TopoMesh.h>
#include <strata/TopoMeshPacket.h>

#include <bit>
#include <unordered_map>
#include <vector>

namespace skGeom {
namespace {

constexpr std::int32_t kFormat = 1;
constexpr std::int32_t kNoTwin = -1;

void deleteAll(TopoMesh& mesh) {
    while (mesh.firstVertex()) mesh.deleteVertex(mesh.firstVertex());
}

/// Containers grow only with what has really been read, so a damaged count costs no memory.
class MeshReader {
public:
    MeshReader(TopoMesh& mesh, PFReadContext& in) : mMesh(mesh), mIn(in) {}

    // Vertices come first because faces refer to them by number. A false result leaves the mesh
    // partly built, for readTopoMeshPF to clear.
    bool read() {
        return mIn.readText() == mMesh.getPacketType() && mIn.readInt() == kFormat &&
               readCounted(&MeshReader::readVertex) && readCounted(&MeshReader::readFace);
    }

private:
    // A negative count skips the loop and fails at the end. A count beyond the data stops at the
    // first item that cannot be read, as failure is checked after each one.
    bool readCounted(bool (MeshReader::*readOne)()) {
        const std::int32_t count = mIn.readInt();
        for (std::int32_t i = 0; i < count; ++i) {
            if (!(this->*readOne)() || mIn.failed()) return false;
        }
        return count >= 0 && !mIn.failed();
    }

    bool readVertex() {
        skLinear::Point point;
        for (int axis = 0; axis < 3; ++axis) point[axis] = mIn.readDouble();
        mVertices.push_back(mMesh.allocVertex(point));
        mMesh.onReadVertexPF(mVertices.back(), mIn);
        return true;
    }

    bool readCorner() {
        // A negative number turns into a huge unsigned one, so the one comparison below rejects it
        // too.
        const std::size_t number = mIn.readInt();
        if (number >= mVertices.size()) return false;
        mCorners.push_back(mVertices[number]);
        return true;
    }

    // Reads in the order that writeTopoMeshPF writes. An edge enters mEdges only after its own
    // twin is settled, so a twin number can name only an earlier edge.
    bool readFace() {
        mCorners.clear();
        if (!readCounted(&MeshReader::readCorner) || mCorners.empty()) return false;
        const TopoMeshFace face = mMesh.allocFace(mCorners);
        mMesh.onReadFacePF(face, mIn);
        for (TopoMeshEdge edge : face.edges()) {
            const std::int32_t twin = mIn.readInt();
            if (twin != kNoTwin && !join(edge, twin)) return false;
            mMesh.onReadEdgePF(edge, mIn);
            mEdges.push_back(edge);
        }
        return true;
    }

    // mergeVertices does not check its edges, so it is done here: the twin must still be free and
    // must join the same two vertices the other way. Taking one already paired would part it from
    // its first twin.
    bool join(TopoMeshEdge edge, std::size_t twinNumber) {
        if (twinNumber >= mEdges.size()) return false;
        const TopoMeshEdge twin = mEdges[twinNumber];
        if (twin.twin() || twin.vertex() != edge.endVertex() || twin.endVertex() != edge.vertex()) return false;
        mMesh.mergeVertices(edge, twin);
        return true;
    }

    TopoMesh& mMesh;
    PFReadContext& mIn;
    std::vector<TopoMeshVertex> mVertices;
    std::vector<TopoMeshVertex> mCorners;
    std::vector<TopoMeshEdge> mEdges;
};

}  // namespace

void PFWriteContext::writeInt(std::int32_t value) { writeBits(static_cast<std::uint32_t>(value), 4); }

void PFWriteContext::writeDouble(double value) { writeBits(std::bit_cast<std::uint64_t>(value), 8); }

void PFWriteContext::writeText(std::string_view text) {
    writeBits(text.size(), 4);
    mBytes += text;
}

// The lowest byte goes first on every machine: 258 in four bytes is 2, 1, 0, 0.
void PFWriteContext::writeBits(std::uint64_t bits, int size) {
    for (int i = 0; i < size; ++i) mBytes.push_back(static_cast<char>(bits >> (8 * i)));
}

std::int32_t PFReadContext::readInt() { return static_cast<std::int32_t>(readBits(4)); }

double PFReadContext::readDouble() { return std::bit_cast<double>(readBits(8)); }

std::string_view PFReadContext::readText() { return take(readBits(4)); }

// A failure sticks: from then on nothing is consumed, and numbers read as zero and text as empty.
// The view points into the packet's bytes and lasts no longer than they do.
std::string_view PFReadContext::take(std::size_t size) {
    mFailed = mFailed || size > mBytes.size();
    if (mFailed) return {};
    const std::string_view taken = mBytes.substr(0, size);
    mBytes.remove_prefix(size);
    return taken;
}

std::uint64_t PFReadContext::readBits(int size) {
    const std::string_view bytes = take(size);
    std::uint64_t bits = 0;
    // The cast to an unsigned byte stops values from 128 up from spreading sign bits over the
    // higher bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bits |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
    return bits;
}

void writeTopoMeshPF(const TopoMesh& mesh, PFWriteContext& context) {
    context.writeText(mesh.getPacketType());
    context.writeInt(kFormat);

    std::unordered_map<TopoMeshVertex, std::int32_t, TopoMeshHash> vertexNumbers;
    context.writeInt(mesh.numVertices());
    for (TopoMeshVertex vertex : mesh.vertices()) {
        vertexNumbers.emplace(vertex, static_cast<std::int32_t>(vertexNumbers.size()));
        for (int axis = 0; axis < 3; ++axis) context.writeDouble(vertex.point()[axis]);
        mesh.onWriteVertexPF(vertex, context);
    }

    std::unordered_map<TopoMeshEdge, std::int32_t, TopoMeshHash> edgeNumbers;
    context.writeInt(mesh.numFaces());
    for (TopoMeshFace face : mesh.faces()) {
        context.writeInt(face.numVertices());
        for (TopoMeshEdge edge : face.edges()) context.writeInt(vertexNumbers.at(edge.vertex()));
        mesh.onWriteFacePF(face, context);
        for (TopoMeshEdge edge : face.edges()) {
            // Triangles 0, 1, 2 and 2, 1, 3, linked along their shared side, write -1, -1, -1, 1,
            // -1, -1. Edge 1 comes before its twin and writes -1 like a border edge, and edge 3
            // then refers back to it.
            const auto twin = edgeNumbers.find(edge.twin());
            context.writeInt(twin == edgeNumbers.end() ? kNoTwin : twin->second);
            mesh.onWriteEdgePF(edge, context);
            edgeNumbers.emplace(edge, static_cast<std::int32_t>(edgeNumbers.size()));
        }
    }
}

// The former contents are lost even when the read fails, and the mesh is then left empty.
bool readTopoMeshPF(TopoMesh& mesh, PFReadContext& context) {
    deleteAll(mesh);
    if (MeshReader(mesh, context).read()) return true;
    deleteAll(mesh);
    return false;
}

}  // namespace skGeom
