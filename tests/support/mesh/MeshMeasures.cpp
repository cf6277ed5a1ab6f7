/*
 * Measures indexed triangle meshes for tests: the corners of a triangle, the total area, and
 * whether the surface closes without gaps. The closedness test works on vertex indices alone and
 * uses positions just to describe the edge that fails.
 */
#include "MeshMeasures.h"

#include <algorithm>

namespace meshes {

std::array<skLinear::Point, 3> cornersOf(const skGeom::CompactMesh& mesh, int triangle) {
    const auto corner = [&](int k) { return skGeom::pointAt(mesh.getVertices(), mesh.getTriangle(triangle)[k]); };
    return {corner(0), corner(1), corner(2)};
}

double area(const skGeom::CompactMesh& mesh) {
    double sum = 0;
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle) {
        const auto [a, b, c] = cornersOf(mesh, triangle);
        sum += 0.5 * cross(b - a, c - a).length();
    }
    return sum;
}

testing::AssertionResult isWatertight(const skGeom::CompactMesh& mesh) {
    std::vector<std::pair<int, int>> edges;
    for (int triangle = 0; triangle < mesh.getNumTriangles(); ++triangle)
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(mesh.getTriangle(triangle)[k], mesh.getTriangle(triangle)[(k + 1) % 3]);
    // Without this an empty mesh would pass, as the loop below would find no fault.
    if (edges.empty()) return testing::AssertionFailure() << "the mesh is empty";
    // Sorting puts equal directed edges next to each other and allows the binary search for the
    // reverse. For the lone triangle 0, 1, 2 the edge (0, 1) finds no (1, 0) and is open.
    std::sort(edges.begin(), edges.end());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto [from, to] = edges[k];
        const bool repeated = k > 0 && edges[k - 1] == edges[k];
        if (!repeated && std::binary_search(edges.begin(), edges.end(), std::pair(to, from))) continue;
        const skLinear::Point at = skGeom::pointAt(mesh.getVertices(), from);
        return testing::AssertionFailure() << "the edge from (" << at[0] << ", " << at[1] << ", " << at[2] << "), "
                                           << (skGeom::pointAt(mesh.getVertices(), to) - at).length() << " long, is "
                                           << (repeated ? "repeated" : "open");
    }
    return testing::AssertionSuccess();
}

}  // namespace meshes
