#pragma once

#include <nk/NKSharedHandle.h>
#include <plinth/Holder.h>
#include <plinth/Point.h>
#include <plinth/containers.h>
#include <quillory/export.h>

namespace skGeom {
class CompactMesh;
class MeshCache;
}  // namespace skGeom

namespace skVek {

class ZRTRefitSurfacesImpl;

/// Moves surfaces onto a mesh. Each keeps its parameters, and so its trimming; the inputs stay as they are.
/// A copy, and a moved-to object, is a view of the original, which must outlive it.
class QUILLORY_EXPORT ZRTRefitSurfaces {
public:
    /// A surface and its face; either may be empty.
    using Objects = sk::list<sk::pair<skNK::NKSharedHandle<nk_surface>, skNK::NKSharedHandle<nk_face>>>;

    ZRTRefitSurfaces();
    ZRTRefitSurfaces(const ZRTRefitSurfaces&);
    ZRTRefitSurfaces(ZRTRefitSurfaces&&) noexcept;
    ~ZRTRefitSurfaces();

    /// A degree of 0 means 3. Without smoothing, spans are halved while a surface misses half the curve-fit tolerance
    /// (`get_crv_fit_tolerance`) and that brings it closer, so that a shape that few spans hold within that keeps to
    /// few spans. Past a halving that comes no nearer they are halved on, up to 32 in a direction, only while the best
    /// fit still lies off the mesh by more than a few thousandths of the start's distance from it, and a finer fit is
    /// then kept only where it comes twice as near: a wave shorter than the start's spans is followed, and detail that
    /// 32 spans cannot follow is left, as far off as it stands. Any halving that comes nearer is kept, so where the
    /// facets of a coarse mesh stand off its shape by more than the tolerance, the fit follows them up to the most
    /// spans, with kinks between them (a sphere of radius 3 in 48 x 24 cells, from a flat start over its pole: 32 x 32
    /// spans, 1.1e-3 from the mesh, 7.8e-3 from the sphere, kinks of 6 degrees). The part of a surface beyond the rim
    /// of the mesh neither is drawn to it nor counts: it goes on from the rest as it bends least, held firmly enough
    /// that the last targets cannot swing it, and the fit keeps about as near the mesh within a cell of the rim as
    /// elsewhere (7.4e-5 on a saddle of 80,000 triangles refitted from 2 above; 3.6e-5 of its size at 16 x 8 spans on
    /// the same saddle 10 times as large, against 2.7e-5 farther in). Over a rough mesh that hold is firmer on a
    /// coarse net, and the fit can stand farther off within a few cells of the rim than elsewhere: the hold is as firm
    /// as on the finest net once the mesh's vertices stray from a smooth surface through their neighbours by half the
    /// tolerance, in the root mean square about where the start's targets fall, and below that by the square of their
    /// ratio; so the hold, like the tolerance, does not scale with the case. The tolerance is in model units; every
    /// other rule is the same for a case scaled, turned or moved, which so gives the same shape, scaled, turned or
    /// moved, while the tolerance stays out of reach; a larger case may get more spans, not fewer. Where rounding the
    /// mesh's vertices to floats moves them along its normals by more than half the tolerance, about 1e4 from the
    /// origin, that rounding is the target instead: nearer, a finer fit only follows how they were rounded. A smoothing
    /// factor weighs as the weight of `ZRTSmoothSurface` does, against the mean squared distance from the mesh: 1
    /// halves a wave a tenth of the domain long and leaves a shape that spans the domain nearly as it is.
    void setParameters(int minDegree, bool smooth, double smoothFactor);
    /// Points move along `direction`, or the normal if that is zero, instead of to the closest point of the mesh. A
    /// closest point is taken on the plane of its triangle; a point nearly as near several triangles takes a mean of
    /// their planes' points, weighed by how near each is and how far it turns from their mean way, so that no rounding
    /// decides between them. Those triangles are the nearest one's neighbours, corner to corner, as far as they stay
    /// nearly as near. Where their normals turn so far apart that they nearly cancel (120 degrees or more for
    /// two), as midway between the two sides of a thin wall or over a convex edge sharper than 60 degrees, it keeps to
    /// the nearest, which rounding may decide. A triangle without area has no plane and is passed over, as is
    /// a sliver no wider than the rounding of its corners to floats, such as one that closes a T-junction far from the
    /// origin on an edge longer than about ten float steps there; on a shorter edge it keeps the plane rounding gives.
    void setProjection(bool project, const skLinear::Vector& direction);
    /// Smoothing acts on the displacement, which keeps the surface's own features.
    void setDifferenceApproximation(bool difference);
    /// Both must live until the last run.
    void setInputMesh(skGeom::CompactMesh& mesh, skGeom::MeshCache& cache);
    void setInputObjects(const Objects& objects);

    /// False, leaving no results, without a mesh or an object, with a minimum degree above the kernel's largest, with
    /// smoothing on and a smoothing factor that smoothing refuses as a weight (negative, not a number or above 1e6),
    /// when an object's surface is invalid or does not meet the mesh, when a face's edges cannot be carried onto its
    /// result, when a fit has no normal somewhere away from a pole (as where a start drawn together finds one point of
    /// the mesh at every sample, and its fit is that point), or when every fit of an object folds over: its normal
    /// turns by more than a right angle from a neighbouring sample's, faces the mesh from the other side than
    /// elsewhere, or, where the mesh's nearest point is on its border, turns from the fit's own normal where it leaves
    /// the mesh by a right angle more than the input surface turns between the same places, so that a closed surface
    /// about part of a tube goes on round. It is the fit that is judged, so a rough input surface is refitted as long
    /// as its fit does not fold. The whole surface is judged, also where its face trims it away, and the mesh's
    /// triangles must be wound alike: one turned the other way reads as a fold.
    bool run();
    /// Replaces the list by one pair for each input.
    void getResults(Objects& results) const;

private:
    sk::Holder<ZRTRefitSurfacesImpl> mImpl;
};

}  // namespace skVek
