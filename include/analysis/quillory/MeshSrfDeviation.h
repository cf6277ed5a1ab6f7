#pragma once

#include <nk/records.h>
#include <plinth/Holder.h>
#include <plinth/Matrix.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCoord.h>
#include <strata/Octree.h>

#include <vector>

namespace skVek {

/// Both points are in the surface's space.
struct DeviationSample {
    skLinear::Point surfacePoint;
    /// The nearest point of the mesh, when `valid`.
    skLinear::Point meshPoint;
    bool valid = false;
};

class MeshSrfDeviationImpl;

/// Measures how far a mesh lies from a grid of points on a surface. A copy is a view of the same object.
///
/// The grid is even in arc length along the surface's sides at the lowest u and v; its rows are the combs. A sample is
/// not valid when its nearest point lies on the mesh's boundary or, with `useSelection`, off the selected triangles.
/// A calculation fails, changing nothing, for a count below 1 or when the sides give no spacing.
class QUILLORY_EXPORT MeshSrfDeviation {
public:
    /// The mesh, its structures and the surface must outlive this object.
    MeshSrfDeviation(const skGeom::CompactMesh& mesh, const skGeom::Octree& octree,
                     const skGeom::OctreeTris& octreeTris, const skGeom::MeshAdjTris& adjTris,
                     const skGeom::MeshAdjVertices& adjVertices, const skLinear::AffineMatrix& meshToSurface,
                     const skLinear::AffineMatrix& surfaceToMesh, nk_surface* surface);

    /// Combs run in the direction with fewer samples; in u when the counts are equal.
    bool calculateDeviation(int vSamples, int uSamples, bool useSelection);
    /// `n` samples along the longer direction and about the same spacing across it.
    /// Combs run in the longer direction, or with `swap` in the shorter.
    bool calculateDeviation(int n, bool useSelection, bool swap);

    const std::vector<std::vector<DeviationSample>>& getCombs() const;
    /// 1e7 and -1e7 without a valid sample.
    double getMinDistance() const;
    double getMaxDistance() const;
    /// Where the extremes are. Without a valid sample these stay as they were.
    const skGeom::MeshCoord& getMeshMinCoord() const;
    const skGeom::MeshCoord& getMeshMaxCoord() const;
    void getSrfMinCoord(double* uv) const;
    void getSrfMaxCoord(double* uv) const;

private:
    sk::Holder<MeshSrfDeviationImpl> mImpl;
};

}  // namespace skVek
