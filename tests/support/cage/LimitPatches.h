#pragma once

#include <nk/objects.h>
#include <strata/TopoMesh.h>

#include <map>
#include <vector>

namespace fixtures {

/// Makes and owns the limit patches of every face of a mesh, which on a cage are noted on the faces too.
class LimitPatches {
public:
    explicit LimitPatches(const skGeom::TopoMesh& mesh);

    /// The surface on the quarter of a face at the start of `corner`; s runs along it, and both reach 1 at the centre.
    skLinear::Point point(skGeom::TopoMeshEdge corner, double s, double t) const;

    /// The worst disagreement between neighbouring patches. Normals are not compared across creases.
    struct Seams {
        double gap = 0;
        /// In degrees: further from, and within, 1/16 of an edge from a corner or the centre of a face.
        double kink = 0;
        double kinkNearVertex = 0;
        /// Within 1/16 of an edge from a vertex of three sharp edges, at which the limit surface may be pointed.
        double kinkNearCorner = 0;
    };
    Seams seams() const;

    /// The greatest distance of a point of the limit surface from its place on the patches, over its face's longest
    /// side. The distance between the two surfaces is no greater.
    double distanceFromLimit() const;

    /// The greatest distance of a vertex of the refined mesh from its place on the patches. With `toLimit`, for a
    /// closed mesh without creases, the vertices are first moved onto the limit surface.
    double distanceFromRefinement(int level, bool toLimit) const;

private:
    nk::SurfacePoint evaluate(skGeom::TopoMeshEdge corner, double s, double t) const;

    const skGeom::TopoMesh& mMesh;
    std::map<skGeom::TopoMeshFace, std::vector<nk::Owned<nk_surface>>> mPatches;
};

}  // namespace fixtures
