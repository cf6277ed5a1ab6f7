#pragma once

#include <zrt/types.h>

namespace skGeom {
class CompactMesh;
class MeshCache;
}  // namespace skGeom

namespace skZRT {

/// Moves surfaces onto a mesh. Each keeps its parameters, and so its trimming. Without smoothing, spans are added while
/// the surface misses the mesh by more than half the fitting tolerance and that brings it closer, starting from spans
/// no longer than the part over the mesh, and past halvings that gain nothing while the fit has yet to take the shape;
/// a shape that few spans hold within that keeps to few spans. The part of a surface beyond the mesh's rim is not drawn
/// to the mesh and does not count: it goes on from the rest as it bends least, held on the finest net firmly enough
/// that the targets at the rim cannot swing it, and on a coarser net the less. The tolerance is the host's, in model
/// units; every other rule is the same for a case scaled, turned or moved, so that such a case gives the same shape,
/// scaled, turned or moved, as long as the tolerance stays out of reach, and a larger case may get more spans, not
/// fewer.
class ZRT_EXPORT RefitSurfacesOperator {
public:
    /// A surface and its face; either may be empty. Only the part within the face is drawn to the mesh.
    using Objects = sk::list<sk::pair<SurfaceHandle, FaceHandle>>;

    /// 0 means 3.
    void setMinDegree(int degree) { mMinDegree = degree; }
    void setSmooth(bool smooth) { mSmooth = smooth; }
    void setSmoothFactor(double factor) { mSmoothFactor = factor; }
    /// Points move along the direction, either way, instead of to the closest point. Zero means the surface's normal.
    /// A closest point is taken on the plane of its triangle; a point nearly as near several triangles takes a mean of
    /// their planes' points, weighed by how near each is and how far it turns from their mean way, so that no rounding
    /// decides between them. Where their normals turn so far apart that they nearly cancel (120 degrees or more for
    /// two), as midway between the two sides of a thin wall or over a convex edge sharper than 60 degrees, it keeps to
    /// the nearest, which rounding may decide. A triangle without area has no plane and is passed over, as is
    /// a sliver no wider than the rounding of its corners to floats, such as one that closes a T-junction far from the
    /// origin on an edge longer than about ten float steps there; on a shorter edge it keeps the plane rounding gives.
    void setProjection(bool project) { mProject = project; }
    void setProjectionDirection(const skLinear::Vector& direction) { mDirection = direction; }
    /// Smoothing, and the continuation beyond the mesh, act on the displacement, which keeps the surface's own
    /// features.
    void setDifferenceApproximation(bool difference) { mDifference = difference; }
    /// Both must live until the last run.
    void setInputMesh(const skGeom::CompactMesh& mesh, skGeom::MeshCache& cache) {
        mMesh = &mesh;
        mCache = &cache;
    }
    void setInputObjects(const Objects& objects) { mInputs = objects; }

    /// False, leaving no results, without a mesh or an object, with a minimum degree above the kernel's largest, with
    /// smoothing on and a smoothing factor that smoothing refuses as a weight (negative, not a number or above 1e6),
    /// when an object's surface is invalid or does not meet the mesh, when a face's edges cannot be carried onto its
    /// result, when a fit has no normal somewhere away from a pole (a start drawn together onto one point of the mesh
    /// fits to that point), or when every fit of an object folds over: its normal turns by more than a right angle from
    /// a neighbouring sample's, faces the mesh from the other side than elsewhere, or, where the mesh's nearest point
    /// is on its border, turns from the fit's own normal where it leaves the mesh by a right angle more than the input
    /// surface turns between the same places, so that a closed surface about part of a tube goes on round. It is the
    /// fit that is judged, so a rough input surface is refitted as long as its fit does not fold. The whole surface is
    /// judged, also where its face trims it away, and the mesh's triangles must be wound alike: one turned the other
    /// way reads as a fold.
    bool run();
    /// Replaces the list by one pair for each input. A face has a copy of the surface to itself.
    void getResults(Objects& results) const { results = mResults; }

private:
    int mMinDegree = 0;
    bool mSmooth = false, mProject = false, mDifference = false;
    double mSmoothFactor = 0;
    skLinear::Vector mDirection;
    const skGeom::CompactMesh* mMesh = nullptr;
    skGeom::MeshCache* mCache = nullptr;
    Objects mInputs, mResults;
};

}  // namespace skZRT
