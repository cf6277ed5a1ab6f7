#pragma once

#include <nk/records.h>
#include <plinth/Reference.h>
#include <quillory/export.h>
#include <strata/TopoMesh.h>

namespace skVek {

/// Raises a wall of quads over the control polygon of a spline. Copies, moved ones too, share the mesh.
class QUILLORY_EXPORT MeshByPolyline {
public:
    MeshByPolyline() = default;
    MeshByPolyline(const MeshByPolyline&) = default;
    MeshByPolyline& operator=(const MeshByPolyline&) = default;

    /// Builds a new mesh, `height` high along the upward normal of a planar curve and along z for any other. A polygon
    /// whose ends lie within 0.001 gives a closed band. False, changing nothing, only for a curve without nodes.
    bool compute(nk_spline* curve, double height);

    /// Empty before the first `compute`.
    sk::Reference<skGeom::TopoMesh> getMesh() const { return mMesh; }

private:
    sk::Reference<skGeom::TopoMesh> mMesh;
};

}  // namespace skVek
