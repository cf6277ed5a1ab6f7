#pragma once

#include <quillory/export.h>
#include <strata/TopoMesh.h>

#include <list>
#include <memory>

struct nk_surface;

namespace skLimn {
class Subdiv;
}

namespace skVek {

/// The Catmull-Clark limit surface of a mesh as gap-free NURBS patches: one for a quadrilateral, one per corner for
/// any other face. A control cage's creases are sharp. `skLimn::Subdiv` describes the patches.
///
/// The caller owns every patch. The faces of a control cage only note their addresses, for
/// `SubdivLimitSurfaceTopology`. A face's patches cost the same however large the mesh is.
class QUILLORY_EXPORT LimnSubdiv {
public:
    /// `mesh` must outlive the object.
    explicit LimnSubdiv(const skGeom::TopoMesh& mesh);
    LimnSubdiv(const LimnSubdiv&) = delete;
    LimnSubdiv& operator=(const LimnSubdiv&) = delete;
    ~LimnSubdiv();

    /// Needed after creases or topology changed, but not after points moved. Returns whether the mesh has a face.
    bool update();

    /// New patches, which the face does not note.
    std::list<nk_surface*> getNurbs(skGeom::TopoMeshFace face);
    int getNurbsCount(skGeom::TopoMeshFace face);
    int getPatchCount(const skGeom::TopoMeshFace& face);

    /// Fills an empty list with new patches, or reshapes those in it, and notes them on the face.
    /// False, with nothing changed, for a null face or a list of another length than `getNurbsCount`.
    bool updateNurbs(skGeom::TopoMeshFace face, std::list<nk_surface*>& surfaces);
    /// The same for a list of any length: makes the missing patches and deletes the surplus.
    void updatePatches(skGeom::TopoMeshFace& face, std::list<nk_surface*>& surfaces);

private:
    std::unique_ptr<skLimn::Subdiv> mSubdiv;
};

/// A new plain mesh: `mesh` after `level` Catmull-Clark steps, with the images of its own vertices first, in order.
/// A level below 1 copies it; one that would give 2^31 half-edges or more gives an empty reference.
QUILLORY_EXPORT sk::Reference<skGeom::TopoMesh> uniformTessellation(const skGeom::TopoMesh& mesh, int level);

}  // namespace skVek
