#pragma once

// Drawing a polyline onto a mesh. The inputs of both records are borrowed, and their outputs are appended to:
// degree-1 splines and, for each, the mesh locations of its points. Where nothing is hit, nothing is added.

#include <quillory/SplineList.h>
#include <quillory/export.h>
#include <strata/CompactMesh.h>
#include <strata/MeshAdjacency.h>
#include <strata/MeshCoord.h>
#include <strata/Octree.h>

#include <deque>

namespace skVek {

struct MeshProjectCurveData {
    int pointCount = 0;
    /// x, y, z for each point.
    const float* points = nullptr;
    const skGeom::CompactMesh* mesh = nullptr;
    const skGeom::MeshAdjTris* adjacency = nullptr;
    skLinear::Normal direction;
    /// Pieces whose ends are this close are joined.
    double tolerance = 0;
    SplineList splines;
    std::deque<std::deque<skGeom::MeshCoord>> locations;
};

struct MeshProjectNormalData {
    int pointCount = 0;
    /// x, y, z for each point.
    const float* points = nullptr;
    const skGeom::CompactMesh* mesh = nullptr;
    const skGeom::MeshAdjTris* adjacency = nullptr;
    const skGeom::Octree* octree = nullptr;
    /// Pieces whose ends are this close are joined.
    double tolerance = 0;
    SplineList splines;
    std::deque<std::deque<skGeom::MeshCoord>> locations;
};

/// Projects along the direction, both ways, onto every layer of the mesh.
QUILLORY_EXPORT void meshProjectCurve(MeshProjectCurveData& data);

/// Projects along the mesh's normals near the points, so onto the nearest layer. The points should lie closer together
/// than the mesh's features. A mesh without vertex normals uses those of its triangles.
QUILLORY_EXPORT void meshProjectNormal(MeshProjectNormalData& data);

}  // namespace skVek
