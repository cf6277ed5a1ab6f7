#pragma once

#include <bendry/Lattice.h>
#include <plinth/Progress.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>
#include <strata/MeshIntersect.h>

namespace skVek {

/// Locks the vertices of a lattice in whose ranges one of its faces meets other geometry. Locks accumulate.
/// Curves and surfaces meet the face within 1000 times the initial `NK_tol_dist`. One thread uses it at a time.
class QUILLORY_EXPORT LatticeFaceIntersect : public sk::ReferenceCount {
public:
    /// `progress` must outlive the object.
    LatticeFaceIntersect(sk::Reference<skWarp::LatticeFace> face, skUtil::Progress& progress);
    /// The copy has the locks so far, and goes on by itself.
    LatticeFaceIntersect(const LatticeFaceIntersect& other);
    ~LatticeFaceIntersect() override;

    /// There is a face, and it has a surface.
    bool isValid() const;
    sk::Reference<skWarp::LatticeFace> latticeFace() const { return mFace; }
    const sk::set<skGeom::TopoMeshVertex>& lockedVertices() const { return mLocked; }
    /// Replaces `edges` by the lattice's edges between locked vertices, one half-edge for each.
    void lockedEdges(sk::set<skGeom::TopoMeshEdge>& edges) const;

    // Each returns whether any vertex is locked, now or from before; but false for an invalid object or for null.

    /// `placement` is a 4 x 4 matrix for row vectors. The face is tessellated once, and needs its lattice for that.
    /// Both meshes are floats, so a hit also locks the ranges within twice their rounding of it, mapped to the face's
    /// parameters: in space about 1.2e-7 of the hit's distance from the origin, plus 1.2e-7 of its coordinates on the
    /// mesh as `placement` stretches each axis, so that an axis on which the mesh is flat adds nothing however it is
    /// scaled. A wall of unit coordinates placed across a face 1e4 away locks the ranges within about 1.2e-3 of it; on
    /// a cell of size 1000 at the origin, the same wall scaled by 3000 locks those within a few 1e-4. Since the hit
    /// itself strays by up to half that margin, a wall within half of it of the border of two ranges locks both, as
    /// does a wall 1e-4 inside one range on a face 1e4 away, where floats hold only about 1e-3; a wall twice the margin
    /// off or more locks one side. A wall that leans over the face at an angle moves its hits by that rounding over
    /// the angle's sine, and the margin grows so: 1e4 away, a wall leaning at 10 degrees locks the ranges within about
    /// 7e-3 of it. On a face whose floats round by as much as its mesh's triangles are wide (about a sixth of a flat
    /// square face's side), which is a side of about 7e-3 or less 1e4 away and 7e-2 1e5 away, hits on the mesh stray
    /// further than a triangle, and a face a float step or two across loses the triangles that rounding leaves without
    /// area; so such a face is also met in doubles, at its own points, where a hit locks the ranges within the whole
    /// margin. A wall within half of it of a border still locks both sides there, and on a face
    /// smaller than its rounding, such as a side of 1e-3 1e4 away or 1e-2 1e5 away, every wall across it locks every
    /// range. The face's border meets the mesh wherever it comes within their rounding of it, so that a wall on
    /// the face's edge locks the ranges along that edge; a wall leaning over the edge locks those over which it stays
    /// that close, which 1e5 away at half a degree is the whole of a unit face.
    bool intersect(const skGeom::CompactMesh& mesh, const double (*placement)[4], const skGeom::Octree& octree,
                   const skGeom::OctreeTris& triangles);
    /// The kernel finds where a curve or a surface meets the face only as exactly as doubles hold it, so a hit also
    /// locks the ranges within eight units in the last place of its distance from the origin, over the sine of the
    /// slant at which the two meet, mapped to the face's parameters, and at most the square root of that rounding times
    /// the face's size where they are nearly tangent. At the origin that is below 1e-10, which holds there, for any
    /// slant above about 1e-3 degrees; 1e5 away, a wall or a line leaning at half a degree over a unit face locks the
    /// ranges within about 3e-8 of it. Whatever stays within the intersection tolerance of the face meets it there: a
    /// wall within about a tenth of a degree of a unit face meets all of it, and a line at that slant meets it along
    /// about a unit of its length. A surface locks the box of each short run of points that the kernel reports along a
    /// crossing, a few hundred over the face, so a curved crossing that bulges past a border between two of them by
    /// less than it sags there locks one side only: on a unit face, a crossing bent to a radius of 0.04 may dip 1e-5
    /// into a range without locking it, though not 3e-5. Prints the parameters of each intersection on the face.
    bool intersect(nk_curve* curve);
    bool intersect(nk_surface* surface);

private:
    struct FaceMeshShape;

    bool setupMeshIntersector();
    void checkVertices(const skLinear::Range2d& rectangle, double tolerance = skLinear::epsilonTol);
    void checkVertices(double u, double v, double tolerance = skLinear::epsilonTol);

    sk::Reference<skWarp::LatticeFace> mFace;
    sk::set<skGeom::TopoMeshVertex> mLocked;
    sk::Reference<skGeom::CompactMesh> mFaceMesh;
    std::shared_ptr<const FaceMeshShape> mFaceShape;
    std::unique_ptr<skGeom::MeshIntersect> mMeshIntersector;
    skUtil::Progress& mProgress;
};

}  // namespace skVek
