#pragma once

#include <limnsub/export.h>
#include <strata/TopoMesh.h>

#include <list>
#include <unordered_set>
#include <vector>

struct nk_surface;

namespace skLimn {

/// The Catmull-Clark limit surface of a mesh as bicubic NURBS patches, face by face. Boundaries are sharp, and the
/// corners of a sheet are interpolated.
///
/// A quadrilateral has one patch, with v = 0 on its first half-edge and u = 1 on its second. Any other face has one
/// for each corner, starting there, with v = 0 on the leaving half-edge and u = 0 on the arriving one. Corner control
/// points lie on the limit surface, and neighbouring patches share their boundary. The patches are exact, except
/// within 1/32 of an edge from an irregular vertex or the centre of a face that is no quadrilateral, where they stay
/// within 1/2000 of the size of the largest face at that vertex, for valences up to 64. Such patches have some hundred
/// control points, and spans down to 2^-19.
///
/// Across smooth edges they meet with one tangent plane, at irregular vertices too, but for two kinds of vertex at
/// which the limit surface is pointed. At an inner vertex of two smooth edges their normal is arbitrary. Where three
/// sharp edges meet, and two span a plane more than 26 degrees off the faces between them, a kink of about the edges'
/// bend remains within 1/1000 of an edge from the vertex.
///
/// Every call reads the present points of the face's neighbourhood, and nothing else of the mesh.
class LIMNSUB_EXPORT Subdiv {
public:
    /// `mesh` must outlive the object. `creases` names either half of each sharp edge.
    Subdiv(const skGeom::TopoMesh& mesh, const std::vector<skGeom::TopoMeshEdge>& creases);

    const skGeom::TopoMesh& mesh() const { return mMesh; }
    /// Takes the creases anew after they or the topology changed. Returns whether the mesh has a face.
    bool update(const std::vector<skGeom::TopoMeshEdge>& creases);

    /// New patches of a face, owned by the caller; none for a null face or one of fewer than three sides.
    std::list<nk_surface*> getNurbs(skGeom::TopoMeshFace face) const;
    /// The number of patches that getNurbs makes and that updateNurbs expects.
    int getNurbsCount(skGeom::TopoMeshFace face) const;
    /// The number of patches that updatePatches leaves in its list, which is the same.
    int getPatchCount(const skGeom::TopoMeshFace& face) const { return getNurbsCount(face); }

    /// Reshapes the caller's patches of a face, keeping their addresses; an empty list or a null entry gets new ones.
    /// False, with nothing changed, when the face has no patches, the list holds another number of them, or a point
    /// near the face is not finite.
    bool updateNurbs(skGeom::TopoMeshFace face, std::list<nk_surface*>& surfaces) const;
    /// As updateNurbs, for a face whose sides may have changed: makes missing patches and deletes surplus ones.
    void updatePatches(skGeom::TopoMeshFace& face, std::list<nk_surface*>& surfaces) const;

private:
    const skGeom::TopoMesh& mMesh;
    std::unordered_set<skGeom::TopoMeshEdge, skGeom::TopoMeshHash> mCreases;
};

}  // namespace skLimn
