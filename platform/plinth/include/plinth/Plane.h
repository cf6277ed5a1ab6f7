#pragma once

// Lines and planes.

#include <plinth/Point.h>

namespace skLinear {

/// The points `origin + t * direction`; the direction keeps its length.
struct ParamLine {
    Point origin;
    Vector direction;

    constexpr ParamLine() = default;
    constexpr ParamLine(const Point& start, const Vector& along) : origin(start), direction(along) {}
    constexpr Point operator()(double t) const { return origin + direction * t; }
};

/// An endless line with a unit direction.
struct Line {
    Point origin;
    Normal direction;

    constexpr Line() = default;
    constexpr Line(const Point& through, const Normal& along) : origin(through), direction(along) {}
    explicit Line(const ParamLine& line) : origin(line.origin), direction(line.direction) {}
};

/// The plane through `point` at right angles to `normal`; z = 0 by default.
struct Plane {
    Point point;
    Normal normal = Normal::z;

    constexpr Plane() = default;
    constexpr Plane(const Point& through, const Normal& across) : point(through), normal(across) {}

    /// The d of n . p + d = 0.
    constexpr double calculateD() const { return -dot(normal, Vector(point)); }
    /// Positive on the side that the normal points to.
    constexpr double signedDistance(const Point& p) const { return dot(normal, p - point); }
};

/// The points `origin + s * u + t * v`.
struct ParamPlane {
    Point origin;
    Vector u = Vector::x;
    Vector v = Vector::y;

    constexpr Point operator()(double s, double t) const { return origin + u * s + v * t; }
    Plane plane() const { return {origin, cross(u, v)}; }
};

/// The parameter of the line's point nearest to `p`; 0 for a line without direction.
constexpr double projectParam(const Point& p, const ParamLine& line) {
    const double scale = line.direction.length2();
    return scale > 0 ? dot(p - line.origin, line.direction) / scale : 0;
}

/// Orthogonal projections.
constexpr Point project(const Point& p, const ParamLine& line) { return line(projectParam(p, line)); }
constexpr Point project(const Point& p, const Line& line) { return project(p, ParamLine(line.origin, line.direction)); }
constexpr Point project(const Point& p, const Plane& plane) { return p - plane.normal * plane.signedDistance(p); }
constexpr Vector project(const Vector& v, const Plane& plane) { return v - plane.normal * dot(plane.normal, v); }

/// True when `p` lies on the normal's side of the plane, or within `tolerance` of it.
constexpr bool isAbove(const Point& p, const Plane& plane, double tolerance = epsilonTol) {
    return plane.signedDistance(p) >= -tolerance;
}

/// Sets `hit` to where the line meets the plane. False, leaving `hit`, when the squared cosine between the line and
/// the normal is at most `tolerance`.
constexpr bool intersect(const Line& line, const Plane& plane, Point& hit, double tolerance = perpendicular2Tol) {
    const double cosine = dot(line.direction, plane.normal);
    if (!(cosine * cosine > tolerance)) return false;
    hit = line.origin - line.direction * (plane.signedDistance(line.origin) / cosine);
    return true;
}

}  // namespace skLinear
