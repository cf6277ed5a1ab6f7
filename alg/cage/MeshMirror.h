#pragma once

#include <defn/SubdivTopo.h>

#include <vector>

#include "morphel/SurfaceLock.h"

namespace skVek {

/// The data cage's tables from ids, which are the kernel's face, link and vertex indices, to mesh elements.
struct IdTables {
    std::vector<skGeom::TopoMeshFace>& faces;
    std::vector<skGeom::TopoMeshEdge>& edges;
    std::vector<skGeom::TopoMeshVertex>& verts;
};

/// The kernel's disjoint lists of the faces that differ between two surfaces.
struct FaceChanges {
    std::vector<morphel::ChainIndexRef> removed, added, changed, moved;
};

/// Brings a data cage's mesh and tables into step with a surface. Elements are matched by id, never by position, so
/// the handle of a surviving element keeps its meaning.
class MeshMirror {
public:
    MeshMirror(skVom::subdivTopo::Mesh& mesh, IdTables tables, const morphel::Surface& surface)
        : mMesh(mesh), mTables(tables), mLock(surface) {}

    /// Fills an empty mesh.
    void build();
    /// Costs what `changes` lists. False when the mesh did not show their older surface; it must then be built anew.
    bool update(const FaceChanges& changes);
    /// Fills the tables from the ids in the mesh, which may come from a damaged file: vertices without a face go, and
    /// the flags of the half-edges become the surface's.
    void refillTables();

private:
    using FaceList = std::vector<morphel::ChainIndexRef>;

    void resizeTables();
    bool areMirrored(const FaceList& faces, bool expected) const;

    void forgetFaceElements(skGeom::TopoMeshFace face);
    /// Parts a face from its twins. Its corners stay shared, so that their handles survive, until none is used.
    void detachMirrorFace(skGeom::TopoMeshFace face);
    void removeMirrorFaces(const FaceList& faces);
    void addMirrorFace(std::uint32_t index);
    void fitMirrorFaceDegree(skGeom::TopoMeshFace face, std::uint32_t index);
    bool mergeMirrorLinks(std::uint32_t faceIndex);
    void removeUnusedVertices();

    void assignMirrorFace(skGeom::TopoMeshFace face, std::uint32_t index, const morphel::TopoTopoMap& links);
    void assignMirrorEdge(skGeom::TopoMeshEdge edge, std::uint32_t link);
    void assignMirrorVertex(skGeom::TopoMeshVertex vertex, std::uint32_t index);
    void clearFaceId(skGeom::TopoMeshFace face);
    void clearEdgeId(skGeom::TopoMeshEdge edge);
    void clearVertexId(skGeom::TopoMeshVertex vertex);
    /// The mesh vertex of a kernel vertex, made if need be, at its present point.
    skGeom::TopoMeshVertex updateMirrorVertexPoint(std::uint32_t index);
    morphel::TopoTopoMap linksOf(std::uint32_t faceIndex) const;

    skVom::subdivTopo::Mesh& mMesh;
    IdTables mTables;
    morphel::SurfaceLock mLock;
    /// The former corners of removed and changed faces.
    std::vector<skGeom::TopoMeshVertex> mPerhapsUnused;
};

}  // namespace skVek
