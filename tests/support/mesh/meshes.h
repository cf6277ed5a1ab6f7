#pragma once

#include <strata/CompactMesh.h>

#include <functional>
#include <vector>

/// Meshes whose measures are known. Closed ones are wound outward; none has normals.
namespace meshes {

skGeom::CompactMesh fromArrays(const std::vector<float>& vertices, const std::vector<int>& triangles);

/// [-1, 1]^3 in 12 triangles.
skGeom::CompactMesh cube();
/// Corners at distance 1 along the axes.
skGeom::CompactMesh octahedron();

using Map = std::function<skLinear::Point(double u, double v)>;
/// `map` over [0, 1]^2 in `cellsU` x `cellsV` pairs of triangles, u running fastest. A closed direction wraps around.
skGeom::CompactMesh grid(int cellsU, int cellsV, const Map& map, bool closedU = false, bool closedV = false);
/// About the z axis.
skGeom::CompactMesh torus(double major, double minor, int around, int across);

/// The signed volume of a closed mesh.
double volume(const skGeom::CompactMesh& mesh);

}  // namespace meshes
