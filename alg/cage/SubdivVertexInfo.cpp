#include <quillory/SubdivControlCage.h>
#include <quillory/SubdivVertexInfo.h>

#include "SubdivControlCageImpl.h"
#include "morphel/Queries.h"

namespace skVek {

using skGeom::TopoMeshEdge;
using skGeom::TopoMeshFace;
using skGeom::TopoMeshVertex;
using skLinear::Normal;

struct SubdivVertexInfoImpl : sk::ImplBase {
    explicit SubdivVertexInfoImpl(skVom::SubdivControlCage& dataCage) : cage(dataCage), hull(current()) {}

    const morphel::Surface& current() const { return currentSurfaceOf(cage); }

    /// Vertices and faces are named on the cage's current surface, edges on the one that the hull has locked.
    morphel::ChainIndexRef refOf(TopoMeshVertex vertex) const {
        return morphel::VertRef(current(), cage.getId(vertex));
    }
    morphel::ChainIndexRef refOf(TopoMeshFace face) const { return morphel::FaceRef(current(), cage.getId(face)); }
    morphel::ChainIndexRef refOf(TopoMeshEdge edge) const {
        return {hull.lock().chain, hull.lock().edgeOfLink(cage.getId(edge))};
    }

    skVom::SubdivControlCage& cage;
    morphel::FnHull hull;
};

namespace {

Normal toNormal(const morphel::HPoint& direction) { return {direction.x, direction.y, direction.z}; }

}  // namespace

SubdivVertexInfo::SubdivVertexInfo(skVom::SubdivControlCage& cage)
    : mImpl(std::make_unique<SubdivVertexInfoImpl>(cage)) {}

SubdivVertexInfo::~SubdivVertexInfo() = default;

Normal SubdivVertexInfo::getNormal(const TopoMeshVertex& vertex) {
    return toNormal(mImpl->hull.normal(mImpl->refOf(vertex)));
}

Normal SubdivVertexInfo::getNormal(const TopoMeshEdge& edge) {
    return toNormal(mImpl->hull.normal(mImpl->refOf(edge)));
}

Normal SubdivVertexInfo::getNormal(const TopoMeshFace& face) {
    return toNormal(mImpl->hull.normal(mImpl->refOf(face)));
}

Normal SubdivVertexInfo::getU(const TopoMeshVertex& vertex) { return toNormal(mImpl->hull.u(mImpl->refOf(vertex))); }

Normal SubdivVertexInfo::getU(const TopoMeshEdge& edge) { return toNormal(mImpl->hull.u(mImpl->refOf(edge))); }

Normal SubdivVertexInfo::getU(const TopoMeshFace& face) { return toNormal(mImpl->hull.u(mImpl->refOf(face))); }

Normal SubdivVertexInfo::getV(const TopoMeshVertex& vertex) {
    return toNormal(mImpl->hull.vertV(morphel::VertIndex(mImpl->cage.getId(vertex))));
}

Normal SubdivVertexInfo::getV(const TopoMeshEdge& edge) { return cross(getU(edge), getNormal(edge)); }

Normal SubdivVertexInfo::getV(const TopoMeshFace& face) { return cross(getNormal(face), getU(face)); }

void SubdivVertexInfo::setAligment(const std::vector<TopoMeshVertex>& vertices) {
    std::vector<morphel::ChainIndexRef> refs;
    for (TopoMeshVertex vertex : vertices) refs.push_back(mImpl->refOf(vertex));
    mImpl->hull.setSelectionUVNFrameUI(refs);
}

}  // namespace skVek
