#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>
#include <strata/Polyline.h>

namespace skGeom {
class CompactMesh;
class MeshCache;
}  // namespace skGeom

namespace skVek {

class ZRTSurfaceMeshApproxImpl;

/// Fits one surface to the selected part of a mesh, which must be visible whole from some plane: it fails where the
/// plane sees one part of the mesh over another, as beyond the rim of a cap deeper than a hemisphere or where two
/// sheets lie one over the other: two triangles that it sees over the same area, and that lie farther apart along its
/// normal there than the longer of their longest sides. A fold nearer than that is local, as where jitter turns a
/// triangle over among its neighbours, and is fitted through. The winding of the triangles does not count, and a
/// triangle without a plane of its own, as one that closes a T-junction, is passed over as a refit passes over it.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTSurfaceMeshApprox {
public:
    ZRTSurfaceMeshApprox();
    ZRTSurfaceMeshApprox(const ZRTSurfaceMeshApprox&);
    ZRTSurfaceMeshApprox(ZRTSurfaceMeshApprox&&) noexcept;
    ~ZRTSurfaceMeshApprox();

    /// Copies the selected triangles and vertices, transformed, as the sub-mesh. There is none unless both selections
    /// have the mesh's sizes and hold something. The cache must outlive this object's use of the sub-mesh.
    void setInputMesh(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache, const skLinear::AffineMatrixFlt& transform);
    /// Null when there is none. It lives until the next `setInputMesh`.
    skGeom::CompactMesh* getSubMesh() const;
    /// Replaces the list by the closed borders of the sub-mesh.
    void getSubMeshBoundaries(sk::vector<sk::Reference<skGeom::Polyline>>& boundaries) const;

    /// The base plane if one was set, and otherwise the sub-mesh's own. False when there is neither.
    bool getCalculatedPlane(skLinear::ParamPlane& plane) const;
    void setBasePlane(const skLinear::ParamPlane& plane);
    /// Forgets the base plane and the corners that were set.
    void resetCalculatedPlane();
    /// The four corners, going round from (0, 0) along u. False, emptying the list, when there are none.
    bool getCornerPoints(sk::vector<skLinear::Point>& corners) const;
    /// Takes the first four; fewer change nothing.
    void setCornerPoints(const sk::vector<skLinear::Point>& corners);

    /// A degree of 0 means 3. `extrapolate` extends each side by a twentieth; with `meshBoundary` the corners are
    /// vertices, instead of those of the rectangle around the sub-mesh. Without smoothing, spans are halved while the
    /// surface misses half the curve-fit tolerance (`get_crv_fit_tolerance`), up to 32 in a direction and one control
    /// point for two vertices, and the nearest net is kept. Past a halving that comes no nearer they are halved on
    /// while the best net is off by more than a few thousandths of the vertices' height over the plane, for a net twice
    /// as near, so that a wavy mesh is followed; a wave shorter than about two of the most spans comes back as far off
    /// as it is high (0.3 sin(14x) cos(11y) over [0, 10]², 0.3 off, reported as success). A control point that only a
    /// few vertices draw, at the end of their reach, goes where they put it, so that a net can swing between them; nets
    /// are therefore judged at the vertices and at the middles of the mesh's edges, there by how much farther off they
    /// lie than twice what the mesh's own bending and roughness account for, and about the steep rim of a coarse mesh a
    /// net stays within a few times the facets' depth (a sphere cap of radius 3 out to 80 degrees from its pole in 12 x
    /// 24 cells: 0.07 from the mesh). Over a hole in the selection, where no edge lies, a net can still stand far off.
    /// A shape that the spans hold, such as a quadric over the plane under one span, comes back as the vertices give
    /// it, whatever the outline of the selection, with smoothing off or slight, and the corners that no vertex reaches
    /// go on as the surface bends least (the farther they lie from every vertex, the less they follow the shape); a
    /// smoothing factor weighs as the weight of `ZRTSmoothSurface` does, against the mean squared distance from the
    /// vertices, so that 1 leaves a shape that spans the mesh nearly as it is, and with smoothing on, a factor that
    /// `ZRTSmoothSurface` would refuse as a weight (negative, not a number, or above 1e6) fails. Empty on failure.
    skNK::NKSharedHandle<nk_surface> createSurface(int degreeU, int degreeV, bool extrapolate, bool meshBoundary,
                                                   bool smooth, double smoothFactor);

private:
    sk::Holder<ZRTSurfaceMeshApproxImpl> mImpl;
};

}  // namespace skVek
