#include <quillory/SubdivControlCage.h>
#include <quillory/SubdivTopology.h>

#include <unordered_map>

#include "SubdivControlCageImpl.h"
#include "morphel/Queries.h"

namespace skVek {

using morphel::ChainIndexRef;
using morphel::SurfaceLock;
using morphel::TopoType;
using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using DataCage = skVom::SubdivControlCage;

struct SubdivTopologyImpl : sk::ImplBase {
    explicit SubdivTopologyImpl(DataCage& dataCage) : cage(dataCage) {}

    SurfaceLock lock() const { return SurfaceLock(currentSurfaceOf(cage)); }

    DataCage& cage;
};

namespace {

/// The kernel's element behind a cage id, which for an edge is a link.
ChainIndexRef refOf(const SurfaceLock& lock, int id, TopoType type) {
    const auto index = static_cast<std::uint32_t>(id);
    return {lock.chain, {type == TopoType::Edge ? lock.edgeOfLink(index).value : index, type}};
}

std::vector<ChainIndexRef> refsOf(const SurfaceLock& lock, const std::vector<TopoMeshFace>& faces) {
    std::vector<ChainIndexRef> refs;
    for (TopoMeshFace face : faces) refs.push_back(refOf(lock, DataCage::getId(face), TopoType::Face));
    return refs;
}

int halfEdgeId(const SurfaceLock& lock, std::uint32_t edge) {
    morphel::TopoTopoMap links;
    links.assignEdgeLinks(lock, edge);
    for (std::uint32_t link : links) {
        if (!morphels_Link_isOnBorder(lock.surface, link)) return static_cast<int>(link);
    }
    return -1;
}

template <class Handle, class HandleOf>
std::vector<std::vector<Handle>> groupsOf(const std::vector<ChainIndexRef>& refs, TopoType type, HandleOf handleOf) {
    std::vector<std::vector<ChainIndexRef>> sets;
    morphel::FnTopology::getContiguousSets(refs, type, sets);
    std::vector<std::vector<Handle>> groups;
    for (const std::vector<ChainIndexRef>& set : sets) {
        std::vector<Handle>& group = groups.emplace_back();
        for (const ChainIndexRef& ref : set) group.push_back(handleOf(ref.element.index));
    }
    return groups;
}

std::set<int> nextByDir(const SurfaceLock& lock, const std::set<int>& ids, TopoType type,
                        SubdivTopology::Direction direction, const skLinear::ProjMatrix& view) {
    constexpr std::uint32_t kKernelDirections[] = {2, 0, 3, 1};
    std::set<int> next;
    if (direction > SubdivTopology::kRight) return next;
    for (int id : ids) {
        const std::uint32_t index =
            morphel::CFnSelect::selectScreenNeighbor(refOf(lock, id, type), kKernelDirections[direction], view.data())
                .element.index;
        const int neighbour = type == TopoType::Edge ? halfEdgeId(lock, index) : static_cast<int>(index);
        if (!next.insert(neighbour).second) next.insert(id);
    }
    return next;
}

}  // namespace

SubdivTopology::SubdivTopology(DataCage& cage) : mImpl(std::make_unique<SubdivTopologyImpl>(cage)) {}
SubdivTopology::SubdivTopology(const SubdivTopology&) = default;
SubdivTopology::SubdivTopology(SubdivTopology&&) noexcept = default;
SubdivTopology::~SubdivTopology() = default;

std::vector<std::vector<TopoMeshEdge>> SubdivTopology::getGroups(const std::vector<TopoMeshEdge>& edges) const {
    const SurfaceLock lock = mImpl->lock();
    std::vector<ChainIndexRef> refs;
    std::unordered_map<std::uint32_t, int> givenIds;
    for (TopoMeshEdge edge : edges) {
        refs.push_back(refOf(lock, DataCage::getId(edge), TopoType::Edge));
        givenIds[refs.back().element.index] = DataCage::getId(edge);
    }
    return groupsOf<TopoMeshEdge>(refs, TopoType::Edge,
                                  [&](std::uint32_t edge) { return mImpl->cage.getEdge(givenIds.at(edge)); });
}

std::vector<std::vector<TopoMeshFace>> SubdivTopology::getGroups(const std::vector<TopoMeshFace>& faces) const {
    return groupsOf<TopoMeshFace>(refsOf(mImpl->lock(), faces), TopoType::Face,
                                  [&](std::uint32_t face) { return mImpl->cage.getFace(static_cast<int>(face)); });
}

std::vector<TopoMeshEdge> SubdivTopology::getPerimetrEdges(std::vector<TopoMeshFace> faces) const {
    const SurfaceLock lock = mImpl->lock();
    const morphel::BorderEdgeList border(lock, refsOf(lock, faces));
    std::vector<TopoMeshEdge> edges;
    for (std::uint32_t edge : border.edges) edges.push_back(mImpl->cage.getEdge(halfEdgeId(lock, edge)));
    return edges;
}

TopoMeshEdge SubdivTopology::getSharedEdge(int vertexA, int vertexB) const {
    const SurfaceLock lock = mImpl->lock();
    const morphel::EdgeRef shared =
        morphel::FnTopology::getSharedEdge(refOf(lock, vertexA, TopoType::Vert), refOf(lock, vertexB, TopoType::Vert));
    return skVom::getPreferredEdge(mImpl->cage.getEdge(halfEdgeId(lock, shared.index)));
}

std::vector<TopoMeshVertex> SubdivTopology::getVertices(const std::vector<TopoMeshEdge>& edges) const {
    std::set<int> ids;
    for (TopoMeshEdge edge : edges) {
        if (edge && edge.vertex()) ids.insert({DataCage::getId(edge.vertex()), DataCage::getId(edge.endVertex())});
    }
    std::vector<TopoMeshVertex> vertices;
    for (int id : ids) vertices.push_back(mImpl->cage.getVert(id));
    return vertices;
}

std::vector<TopoMeshVertex> SubdivTopology::getVertices(const std::vector<TopoMeshFace>& faces) const {
    std::vector<TopoMeshEdge> edges;
    for (TopoMeshFace face : faces) {
        if (!face) continue;
        for (TopoMeshEdge edge : face.edges()) edges.push_back(edge);
    }
    return getVertices(edges);
}

int SubdivTopology::getHalfEdgeIdFromMorphelEdgeId(int edge) const { return halfEdgeId(mImpl->lock(), edge); }

std::set<int> SubdivTopology::nextEdgesByDir(std::set<int> ids, Direction direction,
                                             const skLinear::ProjMatrix& view) const {
    return nextByDir(mImpl->lock(), ids, TopoType::Edge, direction, view);
}

std::set<int> SubdivTopology::nextFacesByDir(std::set<int> ids, Direction direction,
                                             const skLinear::ProjMatrix& view) const {
    return nextByDir(mImpl->lock(), ids, TopoType::Face, direction, view);
}

std::set<int> SubdivTopology::nextVertsByDir(std::set<int> ids, Direction direction,
                                             const skLinear::ProjMatrix& view) const {
    return nextByDir(mImpl->lock(), ids, TopoType::Vert, direction, view);
}

}  // namespace skVek
