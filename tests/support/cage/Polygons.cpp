/*
 * Builds small meshes as plain lists of points and index loops, reads others from OFF files, and
 * turns such lists into a twinned topology mesh. The builders fix the numbering of vertices and
 * faces, which callers may use to name elements, so the order in which points and faces are pushed
 * is part of the result. Indices are not checked until `topoMeshOf` looks them up.
 */
#include "Polygons.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fixtures {

// The offset must be taken before the points grow: added to a mesh of 4 points, face {0, 1, 3, 2}
// becomes {4, 5, 7, 6}. `other` must be a different object, since these lists grow while it is
// read.
Polygons& Polygons::add(const Polygons& other, const skLinear::Vector& shift) {
    const int offset = static_cast<int>(points.size());
    for (const skLinear::Point& point : other.points) points.push_back(point + shift);
    for (const std::vector<int>& face : other.faces) {
        for (int& vertex : faces.emplace_back(face)) vertex += offset;
    }
    return *this;
}

Polygons cube() {
    Polygons cube;
    for (int bits = 0; bits < 8; ++bits)
        cube.points.emplace_back(bits & 1 ? 1 : -1, bits & 2 ? 1 : -1, bits & 4 ? 1 : -1);
    // In the order of the CubeFace enumerators, so that these index the list.
    cube.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return cube;
}

Polygons grid(int columns, int rows) {
    Polygons grid;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            const int low = static_cast<int>(grid.points.size());
            grid.points.emplace_back(x, y, 0);
            // The last column and row start no face. The indices may run ahead of the points made
            // so far: with 2 columns, face (1, 0) is {1, 2, 5, 4}.
            if (x < columns && y < rows) grid.faces.push_back({low, low + 1, low + columns + 2, low + columns + 1});
        }
    }
    return grid;
}

Polygons polygon(int sides) {
    Polygons polygon{{}, {{}}};
    for (int i = 0; i < sides; ++i) {
        const double angle = 2 * std::numbers::pi * i / sides;
        polygon.points.emplace_back(std::cos(angle), std::sin(angle), 0);
        polygon.faces[0].push_back(i);
    }
    return polygon;
}

Polygons prism(const std::vector<std::pair<double, double>>& outline, double height, double warp) {
    const auto [left, right] = std::minmax_element(outline.begin(), outline.end());
    const auto [low, high] = std::minmax_element(outline.begin(), outline.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // Maps the outline's box to -1..1, so the outline needs some extent in both x and y. Over a
    // unit square with height 2 and warp 0.5, corner (0, 0) rises to 3 and (1, 0) drops to 1.
    const auto across = [](double value, double from, double to) { return 2 * (value - from) / (to - from) - 1; };
    const int n = static_cast<int>(outline.size());
    Polygons prism;
    for (const auto& [x, y] : outline) prism.points.emplace_back(x, y, 0);
    for (const auto& [x, y] : outline) {
        const double lift = warp * across(x, left->first, right->first) * across(y, low->second, high->second);
        prism.points.emplace_back(x, y, height * (1 + lift));
    }
    prism.faces.resize(2);
    for (int i = 0; i < n; ++i) {
        // The bottom runs backwards so that it faces down, away from the top.
        prism.faces[0].push_back(n - 1 - i);
        prism.faces[1].push_back(n + i);
        prism.faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    return prism;
}

Polygons transformed(Polygons polygons, const skLinear::AffineMatrix& matrix) {
    for (skLinear::Point& point : polygons.points) point = point * matrix;
    return polygons;
}

Polygons readOff(const std::string& path) {
    std::ifstream file(path);
    const auto readCount = [&file] {
        std::size_t count = 0;
        file >> count;
        return count;
    };
    std::string magic;
    file >> magic;
    Polygons mesh;
    mesh.points.resize(readCount());
    mesh.faces.resize(readCount());
    // The header's third number, the edge count, is read only to step over it.
    readCount();
    for (skLinear::Point& point : mesh.points) file >> point[0] >> point[1] >> point[2];
    for (std::vector<int>& face : mesh.faces) {
        face.resize(readCount());
        for (int& vertex : face) file >> vertex;
    }
    // One check at the end is enough, as a failed stream stays failed and later counts read as 0.
    // A file that does not open ends up here too.
    if (!file || magic != "OFF") throw std::runtime_error("cannot read " + path);
    return mesh;
}

std::vector<std::string> realCages() {
    std::vector<std::string> stems;
    const char* data = std::getenv("QUILLORY_DATA");
    if (!data) return stems;
    for (std::filesystem::path path : std::filesystem::directory_iterator(std::filesystem::path(data) / "cages")) {
        if (path.extension() == ".off") stems.push_back(path.replace_extension().string());
    }
    // Directory order is unspecified; sorting lets a position in the list name the same file on
    // each run.
    std::sort(stems.begin(), stems.end());
    return stems;
}

sk::Reference<skGeom::TopoMesh> topoMeshOf(const Polygons& polygons) {
    sk::Reference<skGeom::TopoMesh> mesh = new skGeom::TopoMesh;
    std::vector<skGeom::TopoMeshVertex> vertices;
    for (const skLinear::Point& point : polygons.points) vertices.push_back(mesh->allocVertex(point));
    for (const std::vector<int>& face : polygons.faces) {
        std::vector<skGeom::TopoMeshVertex> corners;
        // Throws std::out_of_range for an index outside the point list, a negative one included.
        for (int vertex : face) corners.push_back(vertices.at(vertex));
        mesh->allocFace(corners);
    }
    meshTwin(*mesh);
    return mesh;
}

}  // namespace fixtures
