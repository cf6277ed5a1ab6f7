#pragma once

#include <quillory/SubdivControlCage.h>

#include "Scene.h"

namespace example {

/// A cage of the cube [-1, 1]^3, whose faces have the ids of `CubeFace`.
std::unique_ptr<skVom::SubdivControlCage> makeCubeCage(skVek::SubdivContext* context);
enum CubeFace { kBottom, kTop, kFront, kBack, kLeft, kRight };

skLinear::Point centreOf(skGeom::TopoMeshFace face);
/// What a click near `point` would pick.
skGeom::TopoMeshFace faceNear(const skVom::SubdivControlCage& cage, const skLinear::Point& point);
skGeom::TopoMeshEdge edgeNear(const skVom::SubdivControlCage& cage, const skLinear::Point& point);

void addFaces(Scene& scene, const skGeom::TopoMesh& mesh, Colour colour = kSteel);
/// The NURBS patches of the cage's smooth surface. Prints their size.
void addLimitSurface(Scene& scene, const skVom::SubdivControlCage& cage, Colour colour);
/// The edges of a cage, creased ones in red.
void addEdges(Scene& scene, const skVom::SubdivControlCage& cage);

}  // namespace example
