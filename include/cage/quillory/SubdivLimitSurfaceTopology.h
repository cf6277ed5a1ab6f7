#pragma once

#include <defn/SubdivControlCage.h>
#include <nk/records.h>
#include <quillory/export.h>

#include <cstdint>
#include <map>
#include <vector>

namespace skVek {

/// Leads from the limit-surface patches stored on a cage's faces (see `LimnSubdiv`) back to its elements.
/// It owns no patch and does not follow later edits. What is not there gives a null, an empty list or the origin.
class QUILLORY_EXPORT SubdivLimitSurfaceTopology {
public:
    /// The parameter that is constant along the line of nodes in question.
    enum CurveType : std::uint32_t { kConstantV, kConstantU };

    explicit SubdivLimitSurfaceTopology(skVom::SubdivControlCage& cage);
    SubdivLimitSurfaceTopology(const SubdivLimitSurfaceTopology&) = delete;
    SubdivLimitSurfaceTopology& operator=(const SubdivLimitSurfaceTopology&) = delete;
    ~SubdivLimitSurfaceTopology();

    /// Whether every patch of the cage leads to its face, and every known patch to a face of the cage.
    bool fullCheck(skVom::SubdivControlCage& cage);

    skGeom::TopoMeshFace getControlFace(nk_surface* patch) const;
    /// The half-edge of the patch's face on which the knot line through `node` lies.
    skGeom::TopoMeshEdge getControlEdge(nk_surface* patch, nk_snode* node, CurveType type) const;
    /// New curves, owned by the caller, along an edge. A quadrilateral gives one, in its patch's sense. Any other
    /// face gives two, which run from the start and from the end of the half-edge to its middle.
    std::vector<nk_spline*> getCurve(skGeom::TopoMeshEdge edge) const;
    skLinear::Point getLimitSurfacePosition(skGeom::TopoMeshVertex vertex) const;
    /// The face's patches as stored, nulls included.
    std::vector<nk_surface*> getNurbs(skGeom::TopoMeshFace face) const;
    nk_surface* getNurbs(skGeom::TopoMeshFace face, int index) const;

    void removeNkSurfacePointer(nk_surface* patch);
    /// Forgets `oldPatch` and leads `newPatch` to its face, unless that is known already.
    void replaceNkSurfacePointer(nk_surface* oldPatch, nk_surface* newPatch);

private:
    std::map<nk_surface*, skGeom::TopoMeshFace> mFaces;
};

}  // namespace skVek
