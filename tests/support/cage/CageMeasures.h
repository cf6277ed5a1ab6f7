#pragma once

// Measures of a cage, and its elements by position, all read from the mesh that the host sees.

#include "TestCage.h"

namespace fixtures {

/// Signed, with each face as a fan round its centre.
double volume(const TestCage& cage);
double area(const TestCage& cage);
bool isClosed(const TestCage& cage);
/// Faces that are no simple polygon in the plane of their area vector: with no area, or with two sides that meet
/// other than at a shared corner (a bow-tie).
int twistedFaces(const TestCage& cage);
/// {vertices, faces}.
std::vector<int> vertsAndFaces(const TestCage& cage);

skLinear::Point centreOf(skGeom::TopoMeshFace face);
skLinear::Point centreOf(skGeom::TopoMeshEdge edge);
/// The first element whose centre lies within 1e-9 of the point; null when there is none.
skGeom::TopoMeshVertex vertexAt(const TestCage& cage, const skLinear::Point& point);
skGeom::TopoMeshEdge edgeAt(const TestCage& cage, const skLinear::Point& point);
skGeom::TopoMeshFace faceAt(const TestCage& cage, const skLinear::Point& point);
std::vector<skGeom::TopoMeshEdge> borderEdges(const TestCage& cage);

}  // namespace fixtures
