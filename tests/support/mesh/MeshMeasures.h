#pragma once

#include <gtest/gtest.h>
#include <strata/CompactMesh.h>

#include <array>

namespace meshes {

std::array<skLinear::Point, 3> cornersOf(const skGeom::CompactMesh& mesh, int triangle);

double area(const skGeom::CompactMesh& mesh);

/// There are triangles, and every edge belongs to exactly two, which run along it in opposite directions.
testing::AssertionResult isWatertight(const skGeom::CompactMesh& mesh);

/// V - E + F of a watertight mesh: 2 for a ball, 0 for a ring.
inline int eulerNumber(const skGeom::CompactMesh& mesh) { return mesh.getNumVertices() - mesh.getNumTriangles() / 2; }

}  // namespace meshes
