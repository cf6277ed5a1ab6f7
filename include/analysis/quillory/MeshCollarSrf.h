#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/containers.h>
#include <quillory/export.h>
#include <strata/MeshCurve.h>

namespace skGeom {
class MeshBoundaries;
class Octree;
class OctreeTris;
}  // namespace skGeom

namespace skVek {

class CollarSrfImpl;

/// Fits a band to a mesh, along a curve on it or along one of its boundaries. The surface has the unit square as its
/// domain: u runs along the band, and v from the curve across the mesh, cubically. Where the mesh is too narrow for the
/// band, the band falls back on the curve; on a wall thinner than the width it may land on the far skin.
/// The mesh and its structures must outlive this object. A copy is a view of the same object.
class QUILLORY_EXPORT MeshCollarSrf {
public:
    struct Params {
        int degree = 3;  ///< Along the band.
        /// Between one coordinate and the next. A closed band has at least that many there, and at least 8 in all.
        int spans = 1;
        double width = 1;               ///< As the crow flies.
        double circleTolerance = 1e-6;  ///< How near a cross-section must come to the mesh to meet it.
        double snapTolerance = 1e-6;    ///< How near a coordinate must be to a vertex or an edge to lie on it.
        /// False makes the band run the other way; along a curve it then lies on the other side.
        /// A closed band along a boundary always follows the boundary's direction.
        bool keepDirection = true;
        bool closed = false;  ///< The band is periodic and follows the whole curve or boundary.
    };

    MeshCollarSrf(const skGeom::CompactMesh& mesh, const skGeom::MeshAdjTris& adjacency,
                  const skGeom::MeshBoundaries& boundaries, const skGeom::Octree& octree,
                  const skGeom::OctreeTris& triangles);
    MeshCollarSrf(const MeshCollarSrf& other);
    ~MeshCollarSrf();

    // The coordinates lie on the curve or boundary, in any order, and knot intervals start at them. The knots of a
    // closed band are turned round it from there, unless its degree is 3 or 5 and it has several coordinates or 8
    // spans. An open band needs two coordinates that differ and a closed one needs one. The handle is empty without
    // them, for a place that is not on the mesh, a negative width or an impossible degree, and when the fit fails.

    /// The band lies to the left of the curve, seen from outside; an open one between the outermost coordinates.
    /// An end that lies on a boundary of the mesh follows that boundary.
    skNK::NKSharedHandle<nk_surface> computeSurface(const Params& params, const skGeom::MeshCurve& curve,
                                                    const sk::vector<skGeom::MeshCoord>& coordinates);
    /// An open band runs from the first coordinate past all the others. An end at a corner of less than 135 degrees
    /// follows the boundary beyond it.
    skNK::NKSharedHandle<nk_surface> computeSurface(const Params& params, int boundary,
                                                    const sk::vector<skGeom::MeshCoord>& coordinates);

    /// The points of the mesh that the last successful fit sampled. A failure along a boundary leaves none.
    sk::list<skLinear::Point>& getSamplePoints();

private:
    sk::Holder<CollarSrfImpl> mImpl;
};

}  // namespace skVek
