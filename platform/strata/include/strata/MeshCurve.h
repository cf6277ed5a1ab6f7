#pragma once

#include <strata/MeshCoord.h>
#include <strata/Polyline.h>

#include <vector>

namespace skGeom {

class CompactMesh;
class MeshAdjTris;
struct IndexLists;

/// Places on a mesh, joined by straight lines. A closed curve ends at the point where it starts.
struct STRATA_EXPORT MeshCurve {
    std::vector<MeshCoord> coords;

    /// The line through the places, parameterised by arc length. Never null; it has no vertices when one of the places
    /// is not on `mesh`.
    sk::Reference<Polyline> asPolyline(const CompactMesh& mesh) const;
};

/// Whether the place names a triangle of `mesh` and has finite weights.
STRATA_EXPORT bool meshContains(const CompactMesh& mesh, const MeshCoord& coord);

/// The closed curve through the vertices of one of `loops`, such as `MeshBoundaries::loops()`.
/// Empty when there is no such loop, or when one of its vertices has no triangle.
STRATA_EXPORT MeshCurve meshConvertLine(const CompactMesh& mesh, const MeshAdjTris& adjacency, const IndexLists& loops,
                                        int index);

/// Finds nearest points on a polyline, which must outlive it.
class STRATA_EXPORT PolylineProjectPt {
public:
    explicit PolylineProjectPt(const Polyline& line) : mLine(line) {}

    /// The parameter of the nearest point, the lowest of equally near ones; 0 without vertices.
    double project(const skLinear::Point& point) const;

private:
    const Polyline& mLine;
};

}  // namespace skGeom
