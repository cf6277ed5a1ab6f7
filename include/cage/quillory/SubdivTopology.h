#pragma once

#include <defn/SubdivControlCage.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>

#include <cstdint>
#include <set>
#include <vector>

namespace skVek {

struct SubdivTopologyImpl;

/// Questions about how the elements of a cage's current surface hang together. Nothing is cached and nothing throws.
/// A cage without its algorithm side answers as an empty one. The cage must outlive the object; a copy is a view that
/// must not outlive its source.
class QUILLORY_EXPORT SubdivTopology {
public:
    enum Direction : std::uint32_t { kUp, kLeft, kDown, kRight };

    explicit SubdivTopology(skVom::SubdivControlCage& cage);
    SubdivTopology(const SubdivTopology& other);
    SubdivTopology(SubdivTopology&& other) noexcept;
    ~SubdivTopology();

    /// The edges that hang together by vertices, or the faces that do by edges. None when any no longer exists.
    std::vector<std::vector<skGeom::TopoMeshEdge>> getGroups(const std::vector<skGeom::TopoMeshEdge>& edges) const;
    std::vector<std::vector<skGeom::TopoMeshFace>> getGroups(const std::vector<skGeom::TopoMeshFace>& faces) const;
    /// The edges round a set of faces, each as its preferred half-edge, which may lie outside the set.
    std::vector<skGeom::TopoMeshEdge> getPerimetrEdges(std::vector<skGeom::TopoMeshFace> faces) const;
    /// The preferred half-edge between two vertices; null when there is none.
    skGeom::TopoMeshEdge getSharedEdge(int vertexA, int vertexB) const;
    /// Each vertex once, by ascending id.
    std::vector<skGeom::TopoMeshVertex> getVertices(const std::vector<skGeom::TopoMeshEdge>& edges) const;
    std::vector<skGeom::TopoMeshVertex> getVertices(const std::vector<skGeom::TopoMeshFace>& faces) const;
    /// The cage's id for an edge of the kernel; -1 when that does not exist.
    int getHalfEdgeIdFromMorphelEdgeId(int edge) const;

    /// Moves a selection of ids one step across the screen. An element stays where it has no neighbour that way, or
    /// where a lower id has taken that neighbour. A stale id gives -1, an unknown direction nothing.
    std::set<int> nextEdgesByDir(std::set<int> ids, Direction direction, const skLinear::ProjMatrix& view) const;
    std::set<int> nextFacesByDir(std::set<int> ids, Direction direction, const skLinear::ProjMatrix& view) const;
    std::set<int> nextVertsByDir(std::set<int> ids, Direction direction, const skLinear::ProjMatrix& view) const;

private:
    sk::Holder<SubdivTopologyImpl> mImpl;
};

}  // namespace skVek
