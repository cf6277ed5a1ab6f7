/*
 * Holds a control cage's mesh with tables that turn integer ids into its faces, edges and
 * vertices. An id that is negative or past the end of its table gives a default handle.
 */
#include <defn/SubdivControlCage.h>

namespace skVom {
namespace {

template <class Handle>
Handle lookUp(const std::vector<Handle>& table, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < table.size() ? table[id] : Handle();
}

}  // namespace

SubdivControlCage::SubdivControlCage() : mMesh(new subdivTopo::Mesh) {}

SubdivControlCage::~SubdivControlCage() = default;

sk::Reference<skGeom::TopoMesh> SubdivControlCage::getMesh() const { return mMesh; }

void SubdivControlCage::setInternalMesh(subdivTopo::Mesh* mesh) {
    // Null stands for an empty mesh. The tables are emptied with the exchange so that no id leads
    // to an entity of the former mesh.
    mMesh = mesh ? mesh : new subdivTopo::Mesh;
    mFaces.clear();
    mEdges.clear();
    mVerts.clear();
}

skGeom::TopoMeshFace SubdivControlCage::getFace(int id) const { return lookUp(mFaces, id); }

skGeom::TopoMeshEdge SubdivControlCage::getEdge(int id) const { return lookUp(mEdges, id); }

skGeom::TopoMeshVertex SubdivControlCage::getVert(int id) const { return lookUp(mVerts, id); }

}  // namespace skVom
