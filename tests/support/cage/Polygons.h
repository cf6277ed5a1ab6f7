#pragma once

#include <plinth/Matrix.h>
#include <strata/TopoMesh.h>

#include <string>
#include <vector>

namespace fixtures {

/// A polygon mesh as lists. In a cage made from it, vertex and face ids are the positions in these lists.
struct Polygons {
    std::vector<skLinear::Point> points;
    std::vector<std::vector<int>> faces;

    /// Adds another mesh, shifted, as a separate part.
    Polygons& add(const Polygons& other, const skLinear::Vector& shift);
};

/// [-1, 1]^3, facing outwards. Bits 0, 1, 2 of a vertex number are set where x, y, z are positive.
Polygons cube();
enum CubeFace { kBottom, kTop, kFront, kBack, kLeft, kRight };

/// Unit squares in z = 0, facing +z. Vertex (x, y) is number y * (columns + 1) + x, face (x, y) is y * columns + x.
Polygons grid(int columns, int rows);

/// One regular face on the unit circle in z = 0.
Polygons polygon(int sides);

/// A prism over an anticlockwise outline in z = 0, with its top warped: the corner over (x, y) stands at
/// height * (1 + warp * u * v), where u and v run from -1 to 1 over the outline's box. Vertex i + n stands over vertex
/// i; face 0 is the bottom, face 1 the top, face 2 + i the side over the outline's side from corner i.
Polygons prism(const std::vector<std::pair<double, double>>& outline, double height, double warp);

/// The points moved by the matrix.
Polygons transformed(Polygons polygons, const skLinear::AffineMatrix& matrix);

/// Reads an OFF file. Throws std::runtime_error when it cannot.
Polygons readOff(const std::string& path);

/// The paths, without extension, of the OFF files in $QUILLORY_DATA/cages, in order; none without the variable.
std::vector<std::string> realCages();

/// A plain topology mesh, twinned.
sk::Reference<skGeom::TopoMesh> topoMeshOf(const Polygons& polygons);

}  // namespace fixtures
