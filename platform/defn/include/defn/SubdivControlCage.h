#pragma once

#include <defn/SubdivTopo.h>

#include <memory>
#include <vector>

namespace skVek {
class SubdivControlCage;
}

namespace skVom {

/// The host's side of a control cage: the mesh that it draws and selects, and the tables from ids to elements.
/// The attached algorithm-side cage keeps both up to date. Ids outlast edits and undo; handles may not.
class DEFN_EXPORT SubdivControlCage {
public:
    /// A cage with an empty mesh and no algorithm side.
    SubdivControlCage();
    SubdivControlCage(const SubdivControlCage&) = delete;
    SubdivControlCage& operator=(const SubdivControlCage&) = delete;
    ~SubdivControlCage();

    std::shared_ptr<skVek::SubdivControlCage> getAlg() const { return mAlg; }
    void setAlg(std::shared_ptr<skVek::SubdivControlCage> alg) { mAlg = std::move(alg); }

    sk::Reference<skGeom::TopoMesh> getMesh() const;
    sk::Reference<subdivTopo::Mesh> getInternalMesh() const { return mMesh; }
    /// Takes a reference to a heap-allocated mesh (null: a new empty one) and empties the id tables.
    void setInternalMesh(subdivTopo::Mesh* mesh);
    int getNumFaces() const { return mMesh->numFaces(); }
    /// Expires when this cage ends. The algorithm side can outlive it, held by an open transaction, and then must not
    /// touch the mesh or the tables.
    std::weak_ptr<const void> lifetime() const { return mLifetime; }

    /// The id of an element of a cage's mesh; -1 for a null handle.
    static int getId(skGeom::TopoMeshFace face) { return face ? subdivTopo::faceRecord(face).id : -1; }
    static int getId(skGeom::TopoMeshEdge edge) { return edge ? subdivTopo::edgeRecord(edge).id : -1; }
    static int getId(skGeom::TopoMeshVertex vertex) { return vertex ? subdivTopo::vertexRecord(vertex).id : -1; }

    /// The element of an id; null when there is none.
    skGeom::TopoMeshFace getFace(int id) const;
    skGeom::TopoMeshEdge getEdge(int id) const;
    skGeom::TopoMeshVertex getVert(int id) const;

private:
    friend class skVek::SubdivControlCage;

    std::vector<skGeom::TopoMeshFace>& faces() { return mFaces; }
    std::vector<skGeom::TopoMeshEdge>& edges() { return mEdges; }
    std::vector<skGeom::TopoMeshVertex>& verts() { return mVerts; }

    sk::Reference<subdivTopo::Mesh> mMesh;
    std::vector<skGeom::TopoMeshFace> mFaces;
    std::vector<skGeom::TopoMeshEdge> mEdges;
    std::vector<skGeom::TopoMeshVertex> mVerts;
    std::shared_ptr<skVek::SubdivControlCage> mAlg;
    // Last, so that it expires before anything else of the cage goes.
    std::shared_ptr<const void> mLifetime = std::make_shared<char>();
};

}  // namespace skVom
