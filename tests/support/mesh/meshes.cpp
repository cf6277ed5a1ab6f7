/*
 * Builds small test meshes and measures their volume. The cube and the octahedron are listed by
 * hand, while `torus` hands a map to `grid`, which samples it and joins the samples into
 * triangles.
 */
#include "meshes.h"

#include <strata/TriangleIntersect.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace meshes {

using skGeom::CompactMesh;
using skLinear::Point;

// Both lengths must be multiples of 3: the arrays are sized by the quotient, but every index is
// copied.
CompactMesh fromArrays(const std::vector<float>& vertices, const std::vector<int>& triangles) {
    CompactMesh mesh(static_cast<int>(vertices.size() / 3), vertices.data());
    mesh.resizeTriangleArray(static_cast<int>(triangles.size() / 3));
    std::copy(triangles.begin(), triangles.end(), mesh.getTriangles());
    return mesh;
}

CompactMesh cube() {
    return fromArrays(
        {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1},
        {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7});
}

CompactMesh octahedron() {
    return fromArrays({1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1},
                      {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 1, 0, 5, 2, 1, 5, 3, 2, 5, 0, 3, 5});
}

CompactMesh grid(int cellsU, int cellsV, const Map& map, bool closedU, bool closedV) {
    // A closed direction has no extra last column, because `at` wraps around: with 4 closed cells,
    // column 4 is column 0 again. The map is then not sampled at 1 and should give the same point
    // there as at 0.
    const int columns = closedU ? cellsU : cellsU + 1;
    const int rows = closedV ? cellsV : cellsV + 1;
    const auto at = [=](int i, int j) { return j % rows * columns + i % columns; };
    CompactMesh mesh(columns * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            skGeom::storeAt(mesh.getVertices(), at(i, j), map(1.0 * i / cellsU, 1.0 * j / cellsV));
    mesh.resizeTriangleArray(2 * cellsU * cellsV);
    int* out = mesh.getTriangles();
    for (int j = 0; j < cellsV; ++j)
        for (int i = 0; i < cellsU; ++i)
            for (const int vertex :
                 {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
                *out++ = vertex;
    return mesh;
}

CompactMesh torus(double major, double minor, int around, int across) {
    constexpr double kTurn = 2 * std::numbers::pi;
    const auto map = [=](double u, double v) {
        const double radius = major + minor * std::cos(kTurn * v);
        return Point(radius * std::cos(kTurn * u), radius * std::sin(kTurn * u), minor * std::sin(kTurn * v));
    };
    return grid(around, across, map, true, true);
}

double volume(const CompactMesh& mesh) {
    double sum = 0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        const auto [a, b, c] = skGeom::triangleAt(mesh.getVertices(), mesh.getTriangle(t));
        // Six times the signed volume of the tetrahedron from the origin to the triangle. Each
        // triangle of `cube` gives 4, so the result is 12 * 4 / 6 = 8; inward winding would give
        // -8.
        sum += dot(a - Point(0, 0, 0), cross(b - a, c - a));
    }
    return sum / 6;
}

}  // namespace meshes
