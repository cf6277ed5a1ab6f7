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
/// Whether the segment between a point on one side of a face and a point on another runs inside the face, seen along
/// `sight`: the face shows its front, the segment's middle lies inside it, and the segment keeps more than `margin`
/// from every other side. A flat face is seen in its own plane along any sight that shows its front; seen along its
/// normal, a face that is not flat is judged in the plane of its area vector.
bool runsInside(skGeom::TopoMeshFace face, const skLinear::Point& from, skGeom::TopoMeshEdge fromSide,
                const skLinear::Point& to, skGeom::TopoMeshEdge toSide, const skLinear::Vector& sight, double margin);
/// The face's area vector, with each face as a fan round its centre.
skLinear::Vector areaVector(skGeom::TopoMeshFace face);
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
