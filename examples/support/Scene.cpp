/*
 * Gathers triangles and strokes and writes them out as an OBJ file and an SVG picture. Polygons,
 * meshes and sampled surfaces come down to addTriangle, and curves and dots to addPolyline. Those
 * two apply the current offset, so the other methods must hand them unshifted points.
 */
#include "Scene.h"

#include "picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace example {
namespace {

void writeObj(std::ostream& obj, std::span<const Scene::Triangle> triangles, std::span<const Scene::Stroke> strokes) {
    const auto element = [&](char kind, std::span<const Scene::Point> points) {
        for (const Scene::Point& p : points) obj << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        obj << kind;
        // Negative indices count back from the latest vertex, so an element can refer to its own
        // vertices without a running total: a triangle is written as f -3 -2 -1.
        for (auto back = points.size(); back > 0; --back) obj << " -" << back;
        obj << '\n';
    };
    for (const auto& triangle : triangles) element('f', triangle.corners);
    for (const auto& stroke : strokes) element(stroke.points.size() == 1 ? 'p' : 'l', stroke.points);
}

}  // namespace

void require(bool succeeded, const char* what) {
    if (succeeded) return;
    std::fprintf(stderr, "failed: %s\n", what);
    // exit does not run the destructors of local objects, so whatever the callers hold is not
    // released by its handles.
    std::exit(1);
}

void Scene::addTriangle(const Point& a, const Point& b, const Point& c, Colour colour) {
    mTriangles.push_back({{a + mOffset, b + mOffset, c + mOffset}, colour});
}

void Scene::addPolygon(std::span<const Point> corners, Colour colour) {
    // A fan from the first corner, which needs a convex polygon: four corners give 0 1 2 and 0 2
    // 3, and fewer than three give nothing.
    for (std::size_t i = 2; i < corners.size(); ++i) addTriangle(corners[0], corners[i - 1], corners[i], colour);
}

void Scene::addTriangles(const float* vertices, const int* triangles, int triangleCount, Colour colour) {
    const auto corner = [&](int i) { return Point(vertices + 3 * triangles[i]); };
    for (int i = 0; i < 3 * triangleCount; i += 3) addTriangle(corner(i), corner(i + 1), corner(i + 2), colour);
}

void Scene::addSurface(const std::function<Point(double, double)>& surface, Colour colour, int steps) {
    // The indices arrive as double, which keeps i / steps from being an integer division.
    const auto at = [&](double i, double j) { return surface(i / steps, j / steps); };
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i)
            addPolygon(std::array{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, colour);
}

void Scene::addPolyline(std::span<const Point> points, Colour colour) {
    if (points.empty()) return;
    mStrokes.push_back({{points.begin(), points.end()}, colour});
    for (Point& p : mStrokes.back().points) p += mOffset;
}

void Scene::addCurve(const std::function<Point(double)>& curve, Colour colour, int steps) {
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) points.push_back(curve(double(i) / steps));
    addPolyline(points, colour);
}

void Scene::addDot(const Point& point, Colour colour) { addPolyline({&point, 1}, colour); }

void Scene::write(int argc, char** argv, const std::string& name) const {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(folder);
    std::ofstream obj(folder / (name + ".obj"));
    std::ofstream svg(folder / (name + ".svg"));
    writeObj(obj, mTriangles, mStrokes);
    drawPicture(svg, mTriangles, mStrokes, mEye);
    // A stream that could not open its file stays in a failed state, so this test covers opening
    // as well as writing.
    require(obj.flush() && svg.flush(), "writing the scene");
}

}  // namespace example
