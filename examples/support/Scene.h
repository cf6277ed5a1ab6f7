#pragma once

#include <plinth/Matrix.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace example {

struct Colour {
    int red, green, blue;
};

inline constexpr Colour kSteel{150, 175, 205}, kSand{225, 195, 140}, kGreen{130, 190, 140}, kRed{215, 70, 55},
    kInk{30, 40, 60};

/// Ends the program with a message and status 1 unless `succeeded`.
void require(bool succeeded, const char* what);

/// Collects geometry and writes it as an OBJ file and a shaded SVG picture.
class Scene {
public:
    using Point = skLinear::Point;

    /// Moves everything that is added from now on, to set objects side by side.
    void place(const skLinear::Vector& offset) { mOffset = offset; }
    /// The direction from the scene to the eye; z is up.
    void viewFrom(const skLinear::Vector& direction) { mEye = direction; }

    /// A convex polygon.
    void addPolygon(std::span<const Point> corners, Colour colour = kSteel);
    /// Triangles as meshes store them: three floats a vertex, three indices a triangle.
    void addTriangles(const float* vertices, const int* triangles, int triangleCount, Colour colour = kSteel);
    /// A surface given over the unit square.
    void addSurface(const std::function<Point(double, double)>& surface, Colour colour = kSteel, int steps = 24);
    void addPolyline(std::span<const Point> points, Colour colour = kInk);
    /// A curve given over the unit interval.
    void addCurve(const std::function<Point(double)>& curve, Colour colour = kInk, int steps = 96);
    void addDot(const Point& point, Colour colour = kRed);

    /// Writes `name`.obj and `name`.svg into the folder that is the program's first argument, or else into the
    /// working folder. Ends the program when it cannot.
    void write(int argc, char** argv, const std::string& name) const;

    struct Triangle {
        std::array<Point, 3> corners;
        Colour colour;
    };
    /// A polyline; a dot when it has one point.
    struct Stroke {
        std::vector<Point> points;
        Colour colour;
    };

private:
    void addTriangle(const Point& a, const Point& b, const Point& c, Colour colour);

    std::vector<Triangle> mTriangles;
    std::vector<Stroke> mStrokes;
    skLinear::Vector mOffset;
    skLinear::Vector mEye{0.6, -1, 0.75};
};

}  // namespace example
